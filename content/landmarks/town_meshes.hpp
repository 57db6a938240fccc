#pragma once
// The pieces of the sunken town: brick house walls in various states of ruin, cobbled street tiles, fluted
// column drums and their capital, cannons and a broken gun carriage, rum bottles, and the church tower that fell
// and broke in two. Each is one vertex-coloured mesh in its own frame, y up, resting on y = 0; walls run along x
// from 0 to their length, 0.45 m thick about z = 0; lying things (columns, cannons, the tower) lie along z about
// the origin. A far level of detail of each fits inside the near one's bounds.
//
// Triangles (near / far): a wall 250-420 / 12-60, a street tile 128 / 2, a column drum 72 / 16, the capital 60 /
// 12, a cannon 220 / 30, the carriage 150 / 24, a bottle 90 / none (drawn near only), the tower's shaft about
// 1,100 / 60, its top about 700 / 50, the bell 150 / 30.
#include "platform/render/mesh.hpp"

namespace dive {

enum class TownPiece {
    Wall,       // a house wall with a window, 4 m
    WallDoor,   // with a doorway, 4 m
    WallLow,    // broken down to a metre or two, 4 m
    WallStub,   // a short end of wall, 2 m
    Street,     // a 4 x 4 m tile of cobbles
    ColumnDrum,
    Capital,
    Cannon,
    Carriage,
    Bottle,
    TowerShaft,
    TowerTop,
    Bell,
};
inline constexpr const char* kTownPieceNames[] = {"Wall",   "WallDoor", "WallLow",    "WallStub", "Street",
                                                  "ColumnDrum", "Capital", "Cannon", "Carriage", "Bottle",
                                                  "TowerShaft", "TowerTop", "Bell"};
inline constexpr int kTownPieceCount = 13;

namespace town {
inline constexpr float kWallLength = 4.0f, kStubLength = 2.0f, kWallThickness = 0.45f;
inline constexpr float kStreetTile = 4.0f;
inline constexpr float kDrumLength = 2.2f, kColumnRadius = 0.45f;
inline constexpr float kTowerWidth = 5.0f, kShaftLength = 14.0f, kTopLength = 12.0f;
}  // namespace town

// The shared meshes (built once, never released, so every placement draws instanced). The far mesh is null
// where the piece is simply not drawn from afar.
MeshPtr townMesh(TownPiece piece);
MeshPtr townFarMesh(TownPiece piece);

}  // namespace dive

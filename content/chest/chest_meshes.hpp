#pragma once
// The treasure chest, its treasures and the flare that shines over a found one. The chest's frame: +z is its front,
// +x its right; the box stands on y = 0 half a metre to the left of its origin (x from -0.95 to -0.05), where the
// chest behaviour puts the rising treasure. The lid is a mesh of its own, hinged at the box's back top edge:
// its frame has the hinge line on its x axis, the lid lying along +z when shut.
//
// Triangles: body 148, lid 100, coins 240, goblet 180, gem 48, flare 2.
#include "platform/render/mesh.hpp"
#include "platform/render/texture.hpp"

namespace dive {

namespace chest {
inline constexpr float kWidth = 0.9f, kDepth = 0.6f, kBodyHeight = 0.45f;
inline constexpr float kCentreX = -0.5f;
// Where the lid's hinge sits in the chest's frame.
inline constexpr Vec3 kHinge{kCentreX, kBodyHeight, -kDepth * 0.5f};
}  // namespace chest

enum class TreasureKind { Coins, Goblet, Gem };
inline constexpr const char* kTreasureKindNames[] = {"Coins", "Goblet", "Gem"};

// Cached: every chest and treasure of a kind shares its mesh.
const MeshPtr& chestBodyMesh();
const MeshPtr& chestLidMesh();
const MeshPtr& treasureMesh(TreasureKind kind);
// A square of 1 x 1 in the xy plane, facing +z, and its glow: a soft disc with a few long rays.
const MeshPtr& flareMesh();
const TexturePtr& flareTexture();

}  // namespace dive

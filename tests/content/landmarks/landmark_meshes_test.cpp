// The landmark meshes: drawable, within their triangle budgets, each far level cheaper than its near one and
// inside its bounds (culling uses the near bounds), and the hull pieces closed to the fish's probes from outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/landmarks/town_meshes.hpp"
#include "content/landmarks/wreck_meshes.hpp"

namespace dive {
namespace {

struct Level {
    std::string name;
    MeshPtr near, far;
    int maxTriangles;
};

std::vector<Level> allPieces() {
    std::vector<Level> out;
    const int wreckBudget[] = {3000, 3200, 400, 120};
    for (int i = 0; i < 4; ++i) {
        const auto p = static_cast<WreckPart>(i);
        out.push_back({std::string("wreck ") + kWreckPartNames[i], wreckMesh(p), wreckFarMesh(p), wreckBudget[i]});
    }
    for (int i = 0; i < kTownPieceCount; ++i) {
        const auto p = static_cast<TownPiece>(i);
        out.push_back({std::string("town ") + kTownPieceNames[i], townMesh(p), townFarMesh(p), 1500});
    }
    return out;
}

TEST(LandmarkMeshes, DrawableWithinBudgetAndFarLevelsFitInside) {
    for (const Level& l : allPieces()) {
        SCOPED_TRACE(l.name);
        ASSERT_NE(l.near, nullptr);
        EXPECT_EQ(l.near->validate(), "");
        EXPECT_GT(l.near->triangleCount(), 10);
        EXPECT_LE(l.near->triangleCount(), l.maxTriangles);
        if (!l.far) continue;
        EXPECT_EQ(l.far->validate(), "");
        EXPECT_LE(l.far->triangleCount() * 2, l.near->triangleCount() + 20) << "the far level is much cheaper";
        const Bounds n = l.near->bounds(), f = l.far->bounds();
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(f.min()[a], n.min()[a] - 0.05f) << "axis " << a;
            EXPECT_LE(f.max()[a], n.max()[a] + 0.05f) << "axis " << a;
        }
    }
}

TEST(LandmarkMeshes, PiecesRestOnTheirGroundAndHaveTheirSize) {
    // Town pieces stand or lie on y = 0; the wreck's pieces stand on their keel line (buried a little by the sink).
    for (int i = 0; i < kTownPieceCount; ++i) {
        const MeshPtr m = townMesh(static_cast<TownPiece>(i));
        SCOPED_TRACE(m->name());
        EXPECT_NEAR(m->bounds().min().y, 0.0f, 0.06f);
    }
    const Bounds wall = townMesh(TownPiece::Wall)->bounds();
    EXPECT_NEAR(wall.min().x, 0.0f, 0.06f);
    EXPECT_NEAR(wall.max().x, town::kWallLength, 0.06f);
    EXPECT_GT(wall.max().y, 2.5f) << "a house wall stands above the diver";
    EXPECT_LT(townMesh(TownPiece::WallLow)->bounds().max().y, 2.4f);
    // The tower lies along z, as long as its two pieces say.
    EXPECT_NEAR(townMesh(TownPiece::TowerShaft)->bounds().extents.z * 2.0f, town::kShaftLength, 0.5f);
    EXPECT_NEAR(townMesh(TownPiece::TowerShaft)->bounds().extents.y * 2.0f, town::kTowerWidth, 0.5f);

    const Bounds bow = wreckMesh(WreckPart::Bow)->bounds(), stern = wreckMesh(WreckPart::Stern)->bounds();
    EXPECT_NEAR(bow.extents.z + stern.extents.z, wreck::kLength * 0.5f, 2.0f) << "the two pieces make the whole ship";
    EXPECT_NEAR(bow.min().y, 0.0f, 0.05f);
    EXPECT_NEAR(bow.extents.x, wreck::kHalfBeam, 0.2f);
    EXPECT_GT(stern.max().y, wreck::kHullDepth + 8.0f) << "the bridge and funnel stand over the stern";
}

}  // namespace
}  // namespace dive

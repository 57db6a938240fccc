// The generated reef fish: small enough for schools of thousands, closed bodies facing outward, each kind its
// own shape, and a tail beat that follows the fish's speed.
#include <gtest/gtest.h>

#include <cmath>

#include "content/fish/fish_meshes.hpp"
#include "content/fish/fish_swim.hpp"

namespace dive {
namespace {

constexpr ReefFishKind kKinds[] = {ReefFishKind::Striped, ReefFishKind::Silver, ReefFishKind::YellowDisc,
                                   ReefFishKind::BlueDamsel, ReefFishKind::Barracuda};

TEST(ReefFishMeshes, EveryKindIsSmallValidAndFacesOutward) {
    for (ReefFishKind kind : kKinds) {
        SCOPED_TRACE(kReefFishKindNames[static_cast<int>(kind)]);
        MeshPtr m = buildReefFishMesh(kind);
        EXPECT_EQ(m->validate(), "");
        EXPECT_LE(m->triangleCount(), 60);
        // Along +z, snout to tail tip, about one unit: the swimming shader's wave is written for that.
        EXPECT_NEAR(m->bounds().max().z, 0.5f, 1e-4f);
        EXPECT_NEAR(m->bounds().min().z, -0.7f, 1e-4f);
        // Body triangles (off the fins' middle plane) face away from the body's axis, so they are lit on
        // the outside.
        const auto& p = m->positions();
        const auto& t = m->triangles();
        int body = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vec3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
            if (a.x == 0 && b.x == 0 && c.x == 0) continue;
            ++body;
            const Vec3 face = Vec3::cross(b - a, c - a);
            const Vec3 centre = (a + b + c) / 3.0f;
            EXPECT_GT(Vec3::dot(face, Vec3(centre.x, centre.y, 0) - Vec3(0, 0, 0)) + 1e-6f, 0.0f) << "triangle " << i / 3;
        }
        EXPECT_GE(body, 40);
    }
}

TEST(ReefFishMeshes, TheFarLevelIsCheapAndFitsInsideTheNearOne) {
    for (ReefFishKind kind : kKinds) {
        SCOPED_TRACE(kReefFishKindNames[static_cast<int>(kind)]);
        MeshPtr near = buildReefFishMesh(kind), far = buildReefFishFarMesh(kind);
        EXPECT_EQ(far->validate(), "");
        EXPECT_LE(far->triangleCount(), 10);
        for (Vec3 p : far->positions()) {
            EXPECT_LE(p.x, near->bounds().max().x + 1e-5f);
            EXPECT_GE(p.y, near->bounds().min().y - 1e-5f);
            EXPECT_LE(p.y, near->bounds().max().y + 1e-5f);
            EXPECT_GE(p.z, near->bounds().min().z - 1e-5f);
        }
    }
}

// The fish draw with back faces culled, so every fin (a sheet in the middle plane) carries a twin facing the other
// way, with its normals turned round; without it a fin would vanish from one side.
TEST(ReefFishMeshes, FinsAreSeenFromBothSides) {
    EXPECT_EQ(reefFishMaterial()->cull, CullMode::Back);
    for (ReefFishKind kind : kKinds)
        for (MeshPtr m : {buildReefFishMesh(kind), buildReefFishFarMesh(kind)}) {
            SCOPED_TRACE(m->name());
            const auto& p = m->positions();
            const auto& n = m->normals();
            const auto& t = m->triangles();
            int fins = 0;
            for (size_t i = 0; i < t.size(); i += 3) {
                const Vec3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
                if (a.x != 0 || b.x != 0 || c.x != 0) continue;
                ++fins;
                const Vec3 face = Vec3::cross(b - a, c - a);
                EXPECT_GT(std::fabs(Vec3::dot(face, n[t[i]])), 0.0f);
                EXPECT_GT(Vec3::dot(face, n[t[i]]), 0.0f) << "a fin's normal points out of its front, triangle " << i / 3;
                int twins = 0;
                for (size_t j = 0; j < t.size(); j += 3) {
                    if (j == i) continue;
                    const Vec3 a2 = p[t[j]], b2 = p[t[j + 1]], c2 = p[t[j + 2]];
                    const bool same = (a2 == a || a2 == b || a2 == c) && (b2 == a || b2 == b || b2 == c) &&
                                      (c2 == a || c2 == b || c2 == c);
                    if (same && Vec3::dot(Vec3::cross(b2 - a2, c2 - a2), face) < 0.0f) ++twins;
                }
                EXPECT_EQ(twins, 1) << "triangle " << i / 3;
            }
            EXPECT_GE(fins, 2);
        }
}

TEST(ReefFishMeshes, KindsHaveTheirOwnShapesAndShareOneMeshEach) {
    auto height = [](ReefFishKind k) { return buildReefFishMesh(k)->bounds().extents.y; };
    EXPECT_GT(height(ReefFishKind::YellowDisc), 2.5f * height(ReefFishKind::Silver));
    EXPECT_GT(height(ReefFishKind::Striped), height(ReefFishKind::BlueDamsel));
    MeshPtr a = reefFishMesh(ReefFishKind::Silver), b = reefFishMesh(ReefFishKind::Silver);
    EXPECT_EQ(a, b) << "one mesh per kind: a school draws in one batch";
    EXPECT_NE(a, reefFishMesh(ReefFishKind::Striped));
    EXPECT_EQ(reefFishMaterial(), reefFishMaterial());
    EXPECT_EQ(reefFishMaterial()->shader(), "Fish");
}

TEST(FishSwim, TheTailBeatsFasterForFasterOrSmallerFishWithinLimits) {
    EXPECT_GT(tailBeatsPerSecond(6, 1), tailBeatsPerSecond(3, 1));
    EXPECT_GT(tailBeatsPerSecond(3, 0.5f), tailBeatsPerSecond(3, 1));
    EXPECT_FLOAT_EQ(tailBeatsPerSecond(0, 1), 0.5f) << "a resting fish still fans its tail";
    EXPECT_FLOAT_EQ(tailBeatsPerSecond(500, 0.01f), 9.9f) << "the rate fits in the tint's alpha below 1";
}

}  // namespace
}  // namespace dive

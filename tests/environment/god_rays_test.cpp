// The light curtains: where the ten strips stand, how they slant with the sun and the quality level, how they
// are shaded and which texture frame they show.
#include "environment/god_rays.hpp"

#include "light_scene.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

class GodRaysTest : public LightSceneTest {
protected:
    void Build(Vec3 camAt, Vec3 camEuler, Vec3 sunEuler) {
        Load({ViewRig(camAt, camEuler, 70, sunEuler),
              json{{"name", "Rays"}, {"components", {{{"type", "GodRays"}, {"fields", {{"sun", "Sun"}}}}}}}});
        game->frames(1);
        rays = Find<GodRays>("Rays");
        ASSERT_TRUE(rays && rays->mf);
    }
    const Mesh& M() const { return *rays->mf; }
    Vec3 V(int i) const { return M().positions()[static_cast<size_t>(i)]; }
    // The pulse of this frame, read back from the bottom depth h = -20 k - 30.
    float Pulse() const { return (V(4).y + 30.0f) / -20.0f; }
    Vec3 SunDir() const { return findObject("Sun")->forward(); }
    GodRays* rays = nullptr;
};

TEST_F(GodRaysTest, LookingAlongZUnderAHighSunTheStripsStandOnTheGridWithNoSlant) {
    Build({0, -10, 0}, {0, 0, 0}, {90, 0, 0});
    ASSERT_NEAR(SunDir().y, -1.0f, 1e-6f);
    ASSERT_EQ(M().vertexCount(), GodRays::maxVertices);
    ASSERT_EQ(static_cast<int>(M().triangles().size()), GodRays::maxIndices);
    const float h = V(4).y;
    EXPECT_GE(h, -50.0f);
    EXPECT_LE(h, -36.0f);
    for (int j = 0; j < 10; ++j) {
        SCOPED_TRACE(j);
        // P = (0, -20): -15 / 20 floors to -1; then 5 units ahead per strip. The side vector (-f.z, 0, f.x)
        // points to -x, so the strip's first corner P - w lies at +x.
        const float z = -20.0f + 5.0f * static_cast<float>(j);
        const int v = 6 * j;
        EXPECT_TRUE(Near(V(v + 0), Vec3(50, 0, z), 1e-4f));
        EXPECT_TRUE(Near(V(v + 1), Vec3(-50, 0, z), 1e-4f));
        EXPECT_TRUE(Near(V(v + 2), Vec3(50, -5, z), 1e-4f));
        EXPECT_TRUE(Near(V(v + 3), Vec3(-50, -5, z), 1e-4f));
        EXPECT_TRUE(Near(V(v + 4), Vec3(50, h, z), 1e-4f));
        EXPECT_TRUE(Near(V(v + 5), Vec3(-50, h, z), 1e-4f));
        // Texture from above: world x and z over the scale, the same on every row of a strip.
        for (int e = 0; e < 6; e += 2) {
            EXPECT_NEAR(M().uv()[static_cast<size_t>(v + e)].x, 0.5f, 1e-5f);
            EXPECT_NEAR(M().uv()[static_cast<size_t>(v + e + 1)].x, -0.5f, 1e-5f);
            EXPECT_NEAR(M().uv()[static_cast<size_t>(v + e)].y, z / 100.0f, 1e-5f);
        }
        const uint32_t b = static_cast<uint32_t>(v);
        const std::vector<uint32_t> strip(M().triangles().begin() + 12 * j, M().triangles().begin() + 12 * j + 12);
        EXPECT_EQ(strip, (std::vector<uint32_t>{b, b + 1, b + 3, b, b + 3, b + 2, b + 2, b + 3, b + 5, b + 2, b + 5, b + 4}));
    }
}

TEST_F(GodRaysTest, RowsAreBlackAtTopAndBottomAndCarryTheSunInTheBandTheRestStaysZero) {
    Build({3, -12, 7}, {10, 40, 0}, {60, 30, 0});
    const float k = Pulse();
    const Color sun = findObject("Sun")->getComponent<Light>()->color;
    const Color ray(0.2f * k * sun.r, 0.2f * k * sun.g, 0.2f * k * sun.b, 1.0f);
    for (int j = 0; j < 10; ++j)
        for (int e = 0; e < 6; ++e) {
            const Color c = M().colors()[static_cast<size_t>(6 * j + e)];
            const Color want = (e == 2 || e == 3) ? ray : Color::black();
            EXPECT_NEAR(c.r, want.r, 1e-5f) << j << "/" << e;
            EXPECT_NEAR(c.g, want.g, 1e-5f);
            EXPECT_NEAR(c.b, want.b, 1e-5f);
            EXPECT_EQ(c.a, 1.0f);
        }
    for (int i = 60; i < GodRays::maxVertices; ++i) {
        EXPECT_EQ(V(i), Vec3{});
        EXPECT_EQ(M().colors()[static_cast<size_t>(i)], Color::clear());
        EXPECT_EQ(M().uv()[static_cast<size_t>(i)], Vec2{});
    }
    for (int i = 120; i < GodRays::maxIndices; ++i) EXPECT_EQ(M().triangles()[static_cast<size_t>(i)], 0u);
    EXPECT_FALSE(rays->mr->castShadows);
    EXPECT_TRUE(M().isDynamic());
    // The bounds follow the refilled mesh.
    EXPECT_TRUE(M().bounds().contains(V(59)));
}

// The bottom row slants by the depth along the sun, halved at the low level; the band's slant never changes.
// The low level keeps the mesh up to date but does not draw it.
TEST_F(GodRaysTest, TheLowLevelHalvesTheBottomSlantButNotTheBand) {
    Build({20, -8, -35}, {0, 70, 0}, {50, 120, 0});
    const Vec3 d = SunDir();
    for (int level : {1, 0}) {
        SCOPED_TRACE(level);
        QualitySettings::setQualityLevel(level);
        game->frames(1);
        const float h = V(4).y;
        const float half = level == 0 ? 0.5f : 1.0f;
        EXPECT_EQ(rays->mr->enabled(), level > 0);
        for (int j = 0; j < 10; ++j) {
            const int v = 6 * j;
            EXPECT_TRUE(Near(V(v + 2) - V(v), Vec3(5 * d.x, -5, 5 * d.z), 1e-3f));
            EXPECT_TRUE(Near(V(v + 4) - V(v), Vec3(-h * d.x * half, h, -h * d.z * half), 1e-3f));
            EXPECT_TRUE(Near(V(v + 5) - V(v + 1), Vec3(-h * d.x * half, h, -h * d.z * half), 1e-3f));
        }
    }
}

// The strips start from the camera's position moved against the sun by its depth and 15 units back, snapped to
// the 20-unit grid; small moves leave them put, the snapped point changing moves them by a whole cell.
TEST_F(GodRaysTest, CurtainsKeepToTheGridAsTheCameraMoves) {
    Build({0, -10, 0}, {0, 0, 0}, {90, 0, 0});
    SceneObject* cam = findObject("Cam");
    const Vec3 first = V(0);
    cam->setPosition({3, -10, 14.9f});
    game->frames(1);
    EXPECT_TRUE(Near(V(0), first, 1e-4f)) << "still in the same cell";
    cam->setPosition({3, -10, 15.1f});
    game->frames(1);
    EXPECT_TRUE(Near(V(0), first + Vec3(0, 0, 20), 1e-4f)) << "one cell on";
    // Looking along +x: the strips now run along z and step along x.
    cam->setEulerAngles({0, 90, 0});
    game->frames(1);
    EXPECT_NEAR(V(1).z - V(0).z, 100.0f, 1e-3f);
    EXPECT_NEAR(V(6).x - V(0).x, 5.0f, 1e-3f);
}

// Looking straight down or up leaves no view along the ground; the curtains then keep facing the way the view
// tipped over instead of collapsing onto a line.
TEST_F(GodRaysTest, LookingStraightDownOrUpKeepsTheCurtainsOpen) {
    Build({0, -10, 0}, {0, 30, 0}, {90, 0, 0});
    SceneObject* cam = findObject("Cam");
    const float heading = 30.0f * kDeg2Rad;
    for (float pitch : {90.0f, -90.0f}) {
        SCOPED_TRACE(pitch);
        cam->setEulerAngles({pitch, 30, 0});
        game->frames(1);
        const Vec3 across = V(1) - V(0);
        EXPECT_NEAR(across.length(), 100.0f, 1e-2f);
        const Vec3 along = V(6) - V(0);
        EXPECT_TRUE(Near(along, Vec3(5 * std::sin(heading), 0, 5 * std::cos(heading)), 1e-3f));
    }
}

TEST_F(GodRaysTest, TextureFramesRunAtTheFrameRateAndWrap) {
    Build({0, -10, 0}, {0, 0, 0}, {90, 0, 0});
    rays->texture = makeGodRayFrames(8, 8);
    struct Case {
        float time;
        int frame;
    };
    // At 10 frames per second: frame 0 for the first 0.1 s, frame 1 at 0.15 s, round to 0 after frame 7.
    for (Case c : {Case{0.02f, 0}, Case{0.09f, 0}, Case{0.15f, 1}, Case{0.42f, 4}, Case{0.79f, 7}, Case{0.81f, 0},
                   Case{1.05f, 2}}) {
        SCOPED_TRACE(c.time);
        rays->time = c.time - kLightStep;  // the frame's rebuild adds one step
        game->frames(1);
        EXPECT_NEAR(rays->time, c.time, 1e-6f);
        EXPECT_EQ(rays->FrameIndex(), c.frame);
        EXPECT_EQ(rays->material->mainTexture(), rays->texture[static_cast<size_t>(c.frame)]);
        EXPECT_EQ(rays->mr->material, rays->material);
    }
}

}  // namespace
}  // namespace dive::test

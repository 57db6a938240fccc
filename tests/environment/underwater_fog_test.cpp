// The fog wall across the far end of the view, and the fog distances that follow the water mode.
#include "environment/underwater_fog.hpp"

#include "light_scene.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

class FogWallTest : public LightSceneTest {
protected:
    void SetUp() override {
        LightSceneTest::SetUp();
        Load({ViewRig({10, -20, 5}, {0, 90, 0}, 105, {90, 0, 0}),
              json{{"name", "Fog"}, {"components", {{{"type", "UnderwaterFog"}}}}}});
        game->frames(1);
        wall = Find<UnderwaterFog>("Fog");
        ASSERT_TRUE(wall && wall->mf);
    }
    Vec3 V(int i) const { return wall->mf->positions()[static_cast<size_t>(i)]; }
    UnderwaterFog* wall = nullptr;
};

// Looking along +x with a far clip of 105: the wall stands 100 ahead at x = 110, 400 wide along z round z = 5,
// from the surface to -30 with its coloured edge at -4 (-10 at the low level). The camera's height plays no part.
TEST_F(FogWallTest, StandsJustInsideTheFarClipAcrossTheView) {
    for (int level : {1, 0}) {
        SCOPED_TRACE(level);
        QualitySettings::setQualityLevel(level);
        game->frames(1);
        const float t = level == 0 ? -10.0f : -4.0f;
        const std::vector<Vec3> want = {{110, t, -195}, {110, t, 205}, {110, -30, 205},
                                        {110, -30, -195}, {110, 0, -195}, {110, 0, 205}};
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(Near(V(i), want[static_cast<size_t>(i)], 1e-3f)) << i;
    }
    const Mesh& m = *wall->mf;
    EXPECT_EQ(m.triangles(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 0, 0, 5, 1}));
    const Color haze(0.15f, 0.15f, 0.2f, 1.0f);
    EXPECT_EQ(m.colors(), (std::vector<Color>{haze, haze, Color::black(), Color::black(), Color::black(), Color::black()}));
    EXPECT_EQ(m.uv(), (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}));
    EXPECT_FALSE(wall->mr->castShadows);
    EXPECT_EQ(wall->mr->material, wall->material);

    // It follows the camera and its far clip; height changes nothing.
    SceneObject* cam = findObject("Cam");
    cam->setPosition({0, -3, 0});
    cam->setEulerAngles({20, 0, 0});
    cam->getComponent<Camera>()->farClip = 50;
    game->frames(1);
    EXPECT_TRUE(Near(V(0), {200, -10, 45}, 1e-3f));
    EXPECT_TRUE(Near(V(5), {-200, 0, 45}, 1e-3f));
}

class SwitchFogTest : public LightSceneTest {
protected:
    void SetUp() override {
        LightSceneTest::SetUp();
        Load({ViewRig({0, -5, 0}, {0, 0, 0}, 70, {90, 0, 0}),
              json{{"name", "Reef"}, {"components", {{{"type", "MeshRenderer"}}, {{"type", "SwitchFog"}}}}},
              json{{"name", "Other"}, {"components", {{{"type", "MeshRenderer"}}}}}});
        shared = std::make_shared<Material>("Lit");
        reef = Find<MeshRenderer>("Reef");
        Find<MeshRenderer>("Other")->material = shared;
        reef->material = shared;
    }
    Vec2 Distances() const { return {reef->material->getFloat("_FogStart", -1), reef->material->getFloat("_FogEnd", -1)}; }
    std::shared_ptr<Material> shared;
    MeshRenderer* reef = nullptr;
};

TEST_F(SwitchFogTest, DistancesFollowTheModeAndQualityOnTheRenderersOwnMaterial) {
    struct Step {
        bool underwater;
        int level;
        Vec2 fog;
    };
    // On the boat, then under water at each level, then a level change while above water again.
    const Step steps[] = {{false, 1, {500, 600}}, {true, 1, {30, 70}}, {true, 0, {50, 50}},
                          {true, 1, {30, 70}},    {false, 0, {500, 600}}, {false, 1, {500, 600}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.underwater << " at " << s.level);
        Modes()->underwater = s.underwater;
        QualitySettings::setQualityLevel(s.level);
        game->frames(1);
        EXPECT_EQ(Distances(), s.fog);
        SwitchFog* sf = Find<SwitchFog>("Reef");
        EXPECT_EQ(sf->underwater, s.underwater);
        EXPECT_EQ(sf->prevQuality, s.level);
    }
    EXPECT_NE(reef->material, shared) << "the renderer got a material of its own";
    EXPECT_FALSE(shared->hasProperty("_FogStart")) << "the shared material is left alone";

    // Nothing changes: the material is not touched again.
    const uint64_t version = reef->material->version();
    game->frames(5);
    EXPECT_EQ(reef->material->version(), version);
}

// The renderer of a generated model sits on a child; without any renderer it says so once and leaves things be.
TEST_F(SwitchFogTest, FindsARendererBelowItOrWarnsOnce) {
    Load({ViewRig({0, -5, 0}, {0, 0, 0}, 70, {90, 0, 0}),
          json{{"name", "Seabed"},
               {"components", {{{"type", "SwitchFog"}}}},
               {"children", {{{"name", "Terrain"}, {"components", {{{"type", "MeshRenderer"}}}}}}}},
          json{{"name", "Bare"}, {"components", {{{"type", "SwitchFog"}}}}}});
    auto* terrain = Find<MeshRenderer>("Seabed/Terrain");
    terrain->material = std::make_shared<Material>("Lit");
    Modes()->underwater = true;
    game->frames(3);
    EXPECT_EQ(terrain->material->getFloat("_FogEnd"), 70.0f);
    int warnings = 0;
    for (const std::string& l : game->logLines()) warnings += l.find("SwitchFog on 'Bare'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace dive::test

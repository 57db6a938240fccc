// The sea's colour loss is on only under water at the higher levels, and goes when switched off or with its scene;
// at the low level the light takes the colour of the water over the camera instead.
#include "environment/sea_water.hpp"

#include <cmath>

#include "diver/depth_light.hpp"
#include "light_scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/render_settings.hpp"

namespace dive::test {
namespace {

TEST_F(LightSceneTest, SeaWaterIsOnUnderWaterAboveTheLowLevelAndGoesWithItsScene) {
    Load({ViewRig({0, -5, 0}, {0, 0, 0}, 70, {90, 0, 0}),
          json{{"name", "Sea"}, {"components", {{{"type", "SeaWater"}, {"fields", {{"absorption", {0.2, 0.05, 0.01}}}}}}}}});
    struct Case {
        bool underwater;
        int level;
        bool on;
    };
    game->frames(1);  // the mode switch starts from the surface at 0
    const auto& values = RenderSettings::get().shaderValues;
    for (Case c : {Case{false, 1, false}, Case{true, 1, true}, Case{true, 0, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.underwater << " at " << c.level);
        Modes()->underwater = c.underwater;
        Modes()->waterLevelActive = Modes()->waterLevel = 0.75f;
        QualitySettings::setQualityLevel(c.level);
        game->frames(1);
        ASSERT_TRUE(values.count("SeaWater"));
        EXPECT_EQ(values.at("SeaWater"), Vec4(0.2f, 0.05f, 0.01f, c.on ? 1.0f : 0.0f));
        EXPECT_EQ(values.at("SeaSurface").x, 0.75f);
    }
    // Switched off under water it leaves the plain fog; back on, it picks up again.
    Modes()->underwater = true;
    QualitySettings::setQualityLevel(1);
    SceneObject* sea = findObject("Sea");
    sea->setActive(false);
    game->frames(1);
    EXPECT_FALSE(values.count("SeaWater"));
    sea->setActive(true);
    game->frames(1);
    ASSERT_TRUE(values.count("SeaWater"));
    EXPECT_EQ(values.at("SeaWater").w, 1.0f);
    destroy(sea);
    game->frames(1);
    EXPECT_FALSE(values.count("SeaWater")) << "the next scene starts without it";
}

TEST_F(LightSceneTest, ASitesStrengthScalesTheLossAndIsHeldToZeroToOne) {
    Load({ViewRig({0, -5, 0}, {0, 0, 0}, 70, {90, 0, 0}),
          json{{"name", "Sea"}, {"components", {{{"type", "SeaWater"}, {"fields", {{"absorption", {0.2, 0.08, 0.02}}}}}}}}});
    SeaWater* sea = findObject("Sea")->getComponent<SeaWater>();
    Modes()->underwater = true;
    QualitySettings::setQualityLevel(1);
    const auto& values = RenderSettings::get().shaderValues;
    for (auto [strength, kept] : {std::pair{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-2.0f, 0.0f}}) {
        sea->strength = strength;
        game->frames(1);
        ASSERT_TRUE(values.count("SeaWater"));
        const Vec4 v = values.at("SeaWater");
        EXPECT_NEAR(v.x, 0.2f * kept, 1e-6f) << strength;
        EXPECT_NEAR(v.y, 0.08f * kept, 1e-6f) << strength;
        EXPECT_NEAR(v.z, 0.02f * kept, 1e-6f) << strength;
        EXPECT_EQ(v.w, 1.0f) << "still on: a clear site is still under water";
    }
}

// At the low level the shaders leave the sea's colour out, so the light itself takes on what the water over the
// camera leaves of it; at the higher levels and above water the light is the mode switch's alone, and it goes back
// to that when the sea goes.
TEST_F(LightSceneTest, AtTheLowLevelTheLightTakesTheColourOfTheWaterOverTheCamera) {
    Load({ViewRig({0, -20, 0}, {0, 0, 0}, 70, {90, 0, 0}),
          json{{"name", "Sea"},
               {"components", {{{"type", "SeaWater"}, {"fields", {{"absorption", {0.2, 0.05, 0.01}}, {"strength", 0.5}}}}}}}});
    ScaleSwitch* modes = Modes();
    modes->cameras.push_back(Find<Camera>("Cam"));
    modes->diveTime = 3.0f;  // past the jump: under water from the next frame
    modes->waterLevelActive = modes->waterLevel = 0.0f;
    SceneObject* cam = findObject("Cam");
    const Light* sun = Find<Light>("Sun");
    const Color sceneSun(1.0f, 0.8f, 0.6f, 1.0f);
    const Color sceneAmbient = RenderSettings::get().ambientLight;
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
    };
    auto water = [](float depth) {  // strength 0.5 of the loss over `depth`
        return Color(std::exp(-0.1f * depth), std::exp(-0.025f * depth), std::exp(-0.005f * depth), 1.0f);
    };
    struct Case {
        int level;
        float height;
        Color tint;
    };
    for (Case c : {Case{0, -20, water(20)}, Case{0, -40, water(40)}, Case{1, -20, Color::white()},
                   Case{1, -40, Color::white()}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.height);
        QualitySettings::setQualityLevel(c.level);
        cam->setPosition({0, c.height, 0});
        game->frames(2);
        ASSERT_TRUE(modes->underwater);
        const float k = DepthLightFactor(cam->forward().y, c.height);
        EXPECT_TRUE(near(sun->color, sceneSun * k * c.tint)) << sun->color.r << " " << sun->color.g << " " << sun->color.b;
        EXPECT_TRUE(near(RenderSettings::get().ambientLight, sceneAmbient * k * c.tint));
    }
    // The sea gone, the low level's light is the mode switch's own again.
    QualitySettings::setQualityLevel(0);
    destroy(findObject("Sea"));
    game->frames(2);
    const float k = DepthLightFactor(cam->forward().y, -40);
    EXPECT_TRUE(near(sun->color, sceneSun * k));
    EXPECT_TRUE(near(RenderSettings::get().ambientLight, sceneAmbient * k));
}

}  // namespace
}  // namespace dive::test

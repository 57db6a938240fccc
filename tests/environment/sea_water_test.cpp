// The sea's colour loss is on only under water at the higher levels, and goes when switched off or with its scene.
#include "environment/sea_water.hpp"

#include "light_scene.hpp"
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

}  // namespace
}  // namespace dive::test

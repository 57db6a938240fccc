// The water modes: above water on the boat, under water from the first frame after two seconds of dive.
#include "diver/depth_light.hpp"
#include "mode_scene.hpp"
#include "platform/ocean/ocean_surface.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"

namespace dive::test {
namespace {

// The clip distance of 1000 and the sky background differ from what both modes are expected to
// set, so a camera that was never set up shows in the checks.
json Cam(const char* name, Vec3 at, Vec3 euler, bool active) {
    return {{"name", name}, {"tag", "MainCamera"}, {"active", active},
            {"position", {at.x, at.y, at.z}}, {"rotation", {euler.x, euler.y, euler.z}},
            {"components", {{{"type", "Camera"}, {"fields", {{"farClip", 1000.0}, {"clearMode", "Sky"}}}}}}};
}

// Each test starts above water with CamA active and CamB switched off. The ScaleSwitch component
// under test is given the sun, the caustics and both cameras by name.
class WaterModes : public ModeSceneTest {
protected:
    void SetUp() override {
        ModeSceneTest::SetUp();
        // The quality level is global state that one test changes, so it is reset before loading
        // and again after teardown to keep tests independent of their order.
        QualitySettings::reset();
        Load(Join({Services(), Look(), JumpingDiver(), Cam("CamA", {0, -20, 0}, {0, 0, 0}, true),
                   Cam("CamB", {0, -30, 0}, {0, 0, 0}, false), json{{"name", "Caustics"}},
                   json{{"name", "WaterModes"},
                        {"components",
                         {{{"type", "ScaleSwitch"},
                           {"fields", {{"sun", "Sun"}, {"caust", "Caustics"}, {"cameras", {"CamA", "CamB"}}}}}}}}}));
        game->frames(0);
        modes = findObject("WaterModes")->getComponent<ScaleSwitch>();
        camA = findObject("CamA")->getComponent<Camera>();
        ASSERT_TRUE(modes && camA);
    }
    void TearDown() override {
        ModeSceneTest::TearDown();
        QualitySettings::reset();
    }
    // Runs to just before the switch: the next frame makes diveTime exactly 2 s.
    void ToTheEdge() {
        // The dive must be under way before diveTime is set by hand, hence this first frame and
        // the check after it.
        game->frames(1);
        ASSERT_TRUE(DiveOffBoat::instance->hasDived);
        // The frame below uses up one of the two steps, so the function returns one step short of
        // 2 s.
        modes->diveTime = 2.0f - 2 * kModeStep;
        game->frames(1);
    }
    // CamB starts inactive, so it is looked up with FindAny, which also finds it while it is
    // switched off.
    static Camera* CamB() { return FindAny("CamB")->getComponent<Camera>(); }
    ScaleSwitch* modes = nullptr;
    Camera* camA = nullptr;
};

TEST_F(WaterModes, TwoSecondsIsStillAboveWaterTheNextFrameGoesUnder) {
    game->frames(1);
    EXPECT_TRUE(Playing("Music/wind"));
    // The first frame stores the scene's own colours as defaults; the underwater light is later
    // scaled from them, not from the plain above-water values.
    EXPECT_EQ(modes->defaultFogColor, kSceneFog);
    EXPECT_EQ(modes->defaultAmbient, kSceneAmbient);
    EXPECT_EQ(modes->defaultSunColor, kSceneSun);
    ToTheEdge();
    // This frame lands on exactly 2 s. The comparison is strict, so everything below still has the
    // above-water look.
    game->frames(1);
    ASSERT_EQ(modes->diveTime, 2.0f);
    EXPECT_FALSE(modes->underwater);
    EXPECT_FALSE(RenderSettings::get().fog);
    EXPECT_EQ(camA->farClip, 10000.0f);
    EXPECT_EQ(camA->clearMode, ClearMode::SolidColor);
    EXPECT_TRUE(camA->lensFlare);
    EXPECT_FALSE(findObject("Caustics"));
    EXPECT_EQ(findObject("WaterModes")->localScale(), Vec3::one());
    EXPECT_EQ(findObject("Sun")->getComponent<Light>()->color, Color::white());
    EXPECT_EQ(RenderSettings::get().ambientLight, Color(0.5f, 0.5f, 0.5f, 1.0f));

    game->frames(1);
    EXPECT_TRUE(modes->underwater);
    EXPECT_EQ(modes->prevCamera.get(), camA);
    EXPECT_TRUE(RenderSettings::get().fog);
    EXPECT_EQ(camA->farClip, 70.0f);
    EXPECT_FALSE(camA->lensFlare);
    EXPECT_TRUE(findObject("Caustics"));
    EXPECT_EQ(findObject("WaterModes")->localScale(), (Vec3{1, -1, 1}));
    EXPECT_TRUE(Playing("Sounds/diving"));
    EXPECT_TRUE(Playing("Music/bg"));
    // Here -1 means that no level has been applied yet. The far clip of 70 checked above therefore
    // comes from the switch itself, and the quality step confirms it one frame later.
    EXPECT_EQ(modes->qualityLevel, -1) << "the quality level applies from the next frame";
    game->frames(1);
    EXPECT_EQ(modes->qualityLevel, 1);
    EXPECT_EQ(RenderSettings::get().fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(RenderSettings::get().fogDensity, 0.03f);
    EXPECT_EQ(camA->farClip, 70.0f);
}

TEST_F(WaterModes, TwoActiveCamerasAreBothSetUpTheLaterLeadsAndDivingSoundsOnce) {
    // With both cameras active from the start, each gets the look, but prevCamera ends on the
    // later one, and the sounds must not start once per camera.
    FindAny("CamB")->setActive(true);
    ToTheEdge();
    game->seconds(0.5f);
    EXPECT_TRUE(modes->underwater);
    EXPECT_EQ(modes->prevCamera.get(), CamB());
    for (Camera* c : {camA, CamB()}) {
        EXPECT_EQ(c->clearMode, ClearMode::SolidColor);
        EXPECT_FALSE(c->lensFlare);
    }
    EXPECT_EQ(Starts("diving"), 1);
    EXPECT_EQ(Starts("bg"), 1);
}

TEST_F(WaterModes, ACameraSwitchedInLaterGetsTheUnderwaterLookAndKeepsTheChosenQuality) {
    ToTheEdge();
    game->seconds(0.25f);
    // Going from level 1 to level 0 shortens the view from 70 to 50 and thickens the fog from 0.03
    // to 0.05.
    QualitySettings::setQualityLevel(0);
    game->frames(1);
    EXPECT_EQ(camA->farClip, 50.0f);
    EXPECT_EQ(RenderSettings::get().fogDensity, 0.05f);
    // The quality step acts on a change of level only.
    camA->farClip = 123.0f;
    game->frames(1);
    EXPECT_EQ(camA->farClip, 123.0f);

    // The level does not change along with the camera, so the quality step will not write the far
    // clip for CamB; the camera change has to pick the distance for the current level.
    findObject("CamA")->setActive(false);
    FindAny("CamB")->setActive(true);
    game->frames(1);
    Camera* b = CamB();
    EXPECT_EQ(modes->prevCamera.get(), b);
    EXPECT_EQ(b->clearMode, ClearMode::SolidColor);
    EXPECT_EQ(b->farClip, 50.0f) << "the low level's view distance, not the high one's";
    EXPECT_EQ(Starts("diving"), 1);
}

TEST_F(WaterModes, TheLightDimsWithDepthAndALookDownInBothModes) {
    // Depth costs nothing down to -10, then falls evenly to 0.7 at -60 and stays there: at -35 it
    // is 1 - 0.3 * 25 / 50 = 0.85. Looking down takes off up to half: 30 degrees gives 1 - 0.5 *
    // 0.5 = 0.75. Looking up changes nothing, so the last case is depth alone, 0.94.
    struct Case {
        float height, pitch;  // pitch: degrees down
        float k;
    } cases[] = {
        {-5.0f, 0.0f, 1.0f},   {-5.0f, 90.0f, 0.5f},  {-5.0f, 30.0f, 0.75f},
        {-10.0f, 0.0f, 1.0f},  {-35.0f, 0.0f, 0.85f}, {-60.0f, 0.0f, 0.7f},
        {-90.0f, 0.0f, 0.7f},  {-60.0f, 90.0f, 0.35f}, {-20.0f, -40.0f, 0.94f},
    };
    for (const Case& c : cases) {
        const float forwardY = -std::sin(c.pitch * kDeg2Rad);
        EXPECT_NEAR(DepthLightFactor(forwardY, c.height), c.k, 1e-5f) << c.height << " " << c.pitch;
    }

    // Above water the background and the fog follow the factor; the sun and ambient are plain.
    SceneObject* cam = findObject("CamA");
    cam->setPosition({0, -60, 0});
    cam->setEulerAngles({90, 0, 0});
    game->frames(1);
    // Depth 60 gives 0.7 and looking straight down halves it.
    const float k = 0.35f;
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f && std::fabs(a.b - b.b) < 1e-5f &&
               std::fabs(a.a - b.a) < 1e-5f;
    };
    const Color fog{kSceneFog.r * k, kSceneFog.g * k, kSceneFog.b * k, kSceneFog.a};
    EXPECT_TRUE(near(camA->backgroundColor, fog));
    EXPECT_TRUE(near(RenderSettings::get().fogColor, fog));
    EXPECT_EQ(findObject("Sun")->getComponent<Light>()->color, Color::white());
    // Under water the sun and the ambient light are scaled too, alpha included.
    ToTheEdge();
    // The first frame reaches 2 s and the second goes under; the camera has not moved, so the same
    // factor applies.
    game->frames(2);
    EXPECT_TRUE(near(findObject("Sun")->getComponent<Light>()->color, kSceneSun * k));
    EXPECT_TRUE(near(RenderSettings::get().ambientLight, kSceneAmbient * k));
    EXPECT_TRUE(near(camA->backgroundColor, fog));
}

TEST_F(WaterModes, TheWaterLevelFollowsTheSeaUnderTheCameraAtOneUnitASecond) {
    // waterLevelActive is the target and waterLevel moves towards it: 0.25 after a quarter second.
    // The next half second would reach 0.75, but the level stops exactly on 0.5. The later target
    // of -0.25 checks the way down.
    modes->waterLevelActive = 0.5f;
    game->seconds(0.25f);
    EXPECT_NEAR(modes->waterLevel, 0.25f, 1e-5f);
    game->seconds(0.5f);
    EXPECT_EQ(modes->waterLevel, 0.5f);
    modes->waterLevelActive = -0.25f;
    game->seconds(1.0f);
    EXPECT_EQ(modes->waterLevel, -0.25f);

    // With a sea in the scene, the sea writes the height under the main camera.
    SceneObject* sea = createObject("Ocean");
    sea->setPosition({0, 0.3f, 0});
    auto* ocean = sea->addComponent<OceanSurface>();
    game->frames(2);
    const Vec3 p = findObject("CamA")->position();
    EXPECT_NEAR(modes->waterLevelActive, ocean->toWorldHeight(ocean->field().displacedHeight(p.x, p.z)), 1e-4f);
    // Shows that the sea replaced the target set by hand above.
    EXPECT_NE(modes->waterLevelActive, -0.25f);
}

}  // namespace
}  // namespace dive::test

#include <cmath>
#include <string>
#include <vector>

#include "ocean_fixture.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"

namespace dive::test {
namespace {

using OceanQueries = OceanFixture;

TEST_F(OceanQueries, InstanceIsSetAtCreationAndClearedWhenTheServiceGoes) {
    EXPECT_EQ(OceanSurface::instance(), nullptr);
    OceanSurface* ocean = makeOcean();
    EXPECT_EQ(OceanSurface::instance(), ocean);

    std::vector<std::string> warnings;
    LogSink old = setLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    OceanSurface* second = makeOcean();
    setLogSink(old);
    EXPECT_EQ(OceanSurface::instance(), ocean) << "the first sea stays the service";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("another one"), std::string::npos);

    destroy(second->objectPtr());
    frames(1);
    EXPECT_EQ(OceanSurface::instance(), ocean);
    destroy(ocean->objectPtr());
    frames(1);
    EXPECT_EQ(OceanSurface::instance(), nullptr);
}

TEST_F(OceanQueries, BuoyancyReadyOnceTheFirstFieldIsSampled) {
    makeCamera();
    OceanSurface* ocean = makeOcean();
    EXPECT_FALSE(ocean->buoyancyReady());
    frames(1);
    EXPECT_TRUE(ocean->buoyancyReady());
    EXPECT_TRUE(ocean->sea().field().built());
    EXPECT_DOUBLE_EQ(ocean->waveTime(), TimeState::get().time);
}

TEST_F(OceanQueries, WindAndChoppinessComeFromTheSettings) {
    OceanSurface* ocean = makeOcean();
    ocean->waves.windSpeed = 6;
    ocean->waves.windDirection = 90;
    ocean->waves.choppiness = 0.4f;
    frames(1);
    EXPECT_NEAR(ocean->wind().x, 0.0f, 1e-5f);
    EXPECT_NEAR(ocean->wind().y, 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ocean->choppinessScale(), 0.4f);
    ocean->waves.choppiness = 0;
    frames(1);
    EXPECT_EQ(ocean->choppinessScale(), 0.0f);
    EXPECT_EQ(ocean->sidewaysDisplacement(3, 4), 0.0f);
}

TEST_F(OceanQueries, AnswersAreTheSameOnEveryRunWithTheSameFrameSteps) {
    // A few seconds of answers, each from a fresh process.
    auto run = [this] {
        Engine::get().reset();
        makeCamera({3, 2, -4});
        OceanSurface* o = makeOcean();
        std::vector<float> out;
        for (int frame = 0; frame < 90; ++frame) {
            Engine::get().runFrame(kFrame);
            const float x = frame * 0.37f - 10, z = frame * -0.21f + 5;
            out.push_back(o->waterHeight(x, z));
            out.push_back(o->smoothWaterHeight(x, z));
            out.push_back(o->sidewaysDisplacement(x, z));
            out.push_back(o->smoothDisplacedWaterHeight(x + 100, z));
        }
        return out;
    };
    const std::vector<float> first = run(), second = run();
    EXPECT_EQ(first, second);
    // And the sea does move over those 1.5 seconds.
    float lo = first[0], hi = first[0];
    for (size_t i = 0; i < first.size(); i += 4) lo = std::min(lo, first[i]), hi = std::max(hi, first[i]);
    EXPECT_GT(hi - lo, 0.02f);
}

TEST_F(OceanQueries, HeightsAreWorldYWithTheObjectsHeightAndVerticalScale) {
    const struct {
        Vec3 position, scale;
    } cases[] = {{{0, 0, 0}, {1, 1, 1}}, {{5, 1.5f, -3}, {1, 1, 1}}, {{0, -2, 0}, {3, 2, 3}}, {{0, 0.5f, 0}, {1, -1, 1}}};
    makeCamera();
    for (const auto& c : cases) {
        OceanSurface* o = makeOcean(c.position, c.scale);
        frames(1);
        const double t = o->waveTime();
        const float x = 2.5f, z = -1.0f;  // a field node: the nearest answer is the model's value there
        const float wave = o->model().sample(x, z, t).height;
        EXPECT_NEAR(o->waterHeight(x, z), c.position.y + c.scale.y * wave, 1e-5f);
        EXPECT_NEAR(o->exactWaterHeight(x, z), c.position.y + c.scale.y * wave, 1e-5f);
        EXPECT_NEAR(o->smoothWaterHeight(x, z), c.position.y + c.scale.y * wave, 1e-4f);
        // Sideways motion is a world distance along x, whatever the object's scale.
        EXPECT_NEAR(o->sidewaysDisplacement(x, z), o->model().sample(x, z, t).dispX, 1e-5f);
        destroy(o->objectPtr());
        frames(1);
    }
}

TEST_F(OceanQueries, SmoothAndPlainAgreeClosely) {
    makeCamera({0, 3, 0});
    OceanSurface* o = makeOcean();
    frames(10);
    const double t = o->waveTime();
    float worst = 0;
    for (int i = 0; i < 400; ++i) {
        // Inside the field and well beyond it.
        const float x = -90 + i * 0.4513f, z = 70 - i * 0.3171f;
        const float plain = o->waterHeight(x, z), smooth = o->smoothWaterHeight(x, z);
        worst = std::max(worst, std::fabs(plain - smooth));
        EXPECT_NEAR(smooth, o->model().sample(x, z, t).height, 0.02f);
        EXPECT_NEAR(o->sidewaysDisplacement(x, z), o->smoothSidewaysDisplacement(x, z), 0.05f);
    }
    EXPECT_LT(worst, 0.08f);
}

TEST_F(OceanQueries, QuickQueriesAnswerForTheLastPlainAndSmoothPlaces) {
    makeCamera();
    OceanSurface* o = makeOcean();
    frames(5);
    const float ax = 1.3f, az = 2.2f, bx = -7.9f, bz = 4.4f, cx = 12.6f, cz = -3.1f, dx = 40.2f, dz = 8.8f;
    o->waterHeight(ax, az);
    o->waterHeight(bx, bz);
    o->smoothWaterHeight(cx, cz);
    EXPECT_EQ(o->quickSidewaysDisplacement(), o->sidewaysDisplacement(bx, bz));
    EXPECT_EQ(o->smoothQuickSidewaysDisplacement(), o->smoothSidewaysDisplacement(cx, cz));
    // A plain query leaves the smooth place alone and the other way round.
    o->waterHeight(dx, dz);
    EXPECT_EQ(o->smoothQuickSidewaysDisplacement(), o->smoothSidewaysDisplacement(cx, cz));
    o->smoothWaterHeight(ax, az);
    EXPECT_EQ(o->quickSidewaysDisplacement(), o->sidewaysDisplacement(dx, dz));
    EXPECT_EQ(o->smoothQuickSidewaysDisplacement(), o->smoothSidewaysDisplacement(ax, az));
    // The places are the sea's, not the caller's: another body's query moves them for everyone.
    OceanSurface::instance()->smoothDisplacedWaterHeight(bx, bz);
    EXPECT_EQ(o->smoothQuickSidewaysDisplacement(), o->smoothSidewaysDisplacement(bx, bz));
    EXPECT_NE(o->quickSidewaysDisplacement(), 0.0f);
}

TEST_F(OceanQueries, DisplacedHeightIsTheSurfaceRightOverThePoint) {
    makeCamera();
    OceanSurface* o = makeOcean({0, 1, 0});
    o->waves.choppiness = 1.2f;
    frames(20);
    const double t = o->waveTime();
    for (int i = 0; i < 30; ++i) {
        const float x = i * 0.83f - 12, z = i * 0.29f - 4;
        const float h = o->smoothDisplacedWaterHeight(x, z);
        EXPECT_NEAR(h, 1.0f + o->model().displacedHeight(x, z, t), 0.01f);
        // What the floating-body code does: one step back along the sideways motion, then the height there.
        const float d = o->smoothSidewaysDisplacement(x, z);
        EXPECT_NEAR(o->smoothWaterHeight(x - d, z), h, 0.05f);
    }
}

TEST_F(OceanQueries, ChangedSettingsTakeEffectAtTheNextStep) {
    makeCamera();
    OceanSurface* o = makeOcean();
    frames(2);
    EXPECT_NE(o->waterHeight(0, 0), 0.0f);
    o->waves.windSpeed = 0;
    frames(1);
    EXPECT_EQ(o->waterHeight(0, 0), 0.0f);
    EXPECT_EQ(o->smoothWaterHeight(300, 300), 0.0f);
    o->fieldResolution = 16;
    o->fieldSpacing = 2;
    frames(1);
    EXPECT_EQ(o->sea().field().resolution(), 16);
    EXPECT_EQ(o->sea().field().spacing(), 2.0f);
}

TEST_F(OceanQueries, FieldFollowsTheMainCameraOrTheOceanWithoutOne) {
    OceanSurface* o = makeOcean({30, 0, -20});
    frames(1);
    const HeightField& f = o->sea().field();
    EXPECT_NEAR((f.minX() + f.maxX()) / 2, 30, 1);
    EXPECT_NEAR((f.minZ() + f.maxZ()) / 2, -20, 1);
    Camera* cam = makeCamera({-100, 5, 250});
    frames(1);
    EXPECT_NEAR((f.minX() + f.maxX()) / 2, -100, 1);
    EXPECT_NEAR((f.minZ() + f.maxZ()) / 2, 250, 1);
    cam->object().setPosition({7, 5, 8});
    frames(1);
    EXPECT_NEAR((f.minX() + f.maxX()) / 2, 7, 1);
    EXPECT_NEAR((f.minZ() + f.maxZ()) / 2, 8, 1);
}

TEST_F(OceanQueries, SwitchedOffTheSeaStopsAndTheSurfaceLiesFlatAtZero) {
    makeCamera();
    OceanSurface* o = makeOcean({0, 2, 0});
    frames(3);
    const double stopped = o->waveTime();
    const float before = o->waterHeight(1, 1);
    o->setEnabled(false);
    frames(30);
    // The service no longer steps; its answers hold for the moment it stopped, and a caller that honours the flag
    // (buoyancy) takes the surface as flat at 0 instead.
    EXPECT_FALSE(o->enabled());
    EXPECT_DOUBLE_EQ(o->waveTime(), stopped);
    EXPECT_EQ(o->waterHeight(1, 1), before);
    const SurfaceFrame& shown = o->view()->worldFrame();
    for (const Vec3& p : shown.positions) ASSERT_EQ(p.y, 0.0f);
    o->setEnabled(true);
    frames(1);
    EXPECT_GT(o->waveTime(), stopped);
    bool waves = false;
    for (const Vec3& p : o->view()->worldFrame().positions) waves |= std::fabs(p.y - 2.0f) > 0.01f;
    EXPECT_TRUE(waves);
}

}  // namespace
}  // namespace dive::test

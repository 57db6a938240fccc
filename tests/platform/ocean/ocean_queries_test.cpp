/*
 * Steps an ocean through fixed frames and checks what callers read from it: heights, sideways
 * motion, wave time and the mesh it shows. One frame asks for a sea and the next takes it in, so
 * answers trail the clock, and tests run frames between changing a setting and reading its effect
 * on the water. Plain queries read the nearest sample and smooth ones blend the four around; each
 * kind leaves its last place behind for the quick queries.
 */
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
    // The sink refers to the local warnings list, so the old one goes back before the first
    // ASSERT, which could leave the test early with the sink dangling.
    LogSink old = setLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    OceanSurface* second = makeOcean();
    setLogSink(old);
    EXPECT_EQ(OceanSurface::instance(), ocean) << "the first sea stays the service";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("another one"), std::string::npos);

    // The second ocean must not clear a pointer that names the first; the first, destroyed next,
    // must clear its own. A frame runs between each destruction and its check.
    destroy(second->objectPtr());
    frames(1);
    EXPECT_EQ(OceanSurface::instance(), ocean);
    destroy(ocean->objectPtr());
    frames(1);
    EXPECT_EQ(OceanSurface::instance(), nullptr);
}

TEST_F(OceanQueries, FlatUntilTheFirstSeaArrivesThenOneFrameBehindTheClock) {
    makeCamera();
    OceanSurface* ocean = makeOcean({0, 0.5f, 0});
    EXPECT_FALSE(ocean->buoyancyReady());
    EXPECT_EQ(ocean->waterHeight(3, 4), 0.5f) << "not ready: the object's own height";
    EXPECT_EQ(ocean->smoothDisplacedWaterHeight(-3, 4), 0.5f);
    frames(1);
    EXPECT_TRUE(ocean->buoyancyReady());
    EXPECT_DOUBLE_EQ(ocean->waveTime(), 0.0) << "the sea asked for at creation";
    frames(1);
    EXPECT_DOUBLE_EQ(ocean->waveTime(), kFrame) << "the first frame's sea, taken in at the start of the second";
    frames(8);
    // After ten frames the clock stands at 10/60 s and the sea at 9/60 s; the tolerance takes up
    // the rounding of added steps.
    EXPECT_NEAR(ocean->waveTime(), TimeState::get().time - kFrame, 1e-9);
}

TEST_F(OceanQueries, WindAndChoppinessComeFromTheSettings) {
    OceanSurface* ocean = makeOcean();
    ocean->waves.windSpeed = 6;
    ocean->waves.windDirection = 90;
    ocean->waves.choppiness = 0.4f;
    // No frame has run, so these are read from the settings, not from a sea. Direction 90 points
    // along z, which is the y of the result: 6 * cos 90 = 0 and 6 * sin 90 = 6.
    EXPECT_NEAR(ocean->wind().x, 0.0f, 1e-5f);
    EXPECT_NEAR(ocean->wind().y, 6.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ocean->choppinessScale(), 0.4f);
    ocean->waves.choppiness = 0;
    // Sideways motion, unlike the scale, comes from the sea, so the new setting needs frames to
    // arrive.
    frames(3);
    EXPECT_EQ(ocean->choppinessScale(), 0.0f);
    EXPECT_EQ(ocean->sidewaysDisplacement(3, 4), 0.0f);
    ocean->waves.choppiness = -2;
    EXPECT_EQ(ocean->choppinessScale(), 0.0f) << "a negative scale is none";
}

TEST_F(OceanQueries, AnswersAreTheSameOnEveryRunWithTheSameFrameSteps) {
    // A few seconds of answers, each from a fresh process, the sea stepped on its own thread.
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
    // Exact equality: the speed of the sea's thread must not decide which sea a frame reads.
    EXPECT_EQ(first, second);
    // And the sea does move over those 1.5 seconds.
    float lo = first[0], hi = first[0];
    // Four answers went in per frame, so a stride of 4 picks out the plain heights.
    for (size_t i = 0; i < first.size(); i += 4) lo = std::min(lo, first[i]), hi = std::max(hi, first[i]);
    EXPECT_GT(hi - lo, 0.02f);
}

TEST_F(OceanQueries, HeightsAreWorldYWithTheObjectsHeightAndVerticalScale) {
    // In the third case a sample of 0.1 reads -2 + 2 * 0.1 = -1.8; in the last the negative scale
    // turns it over, 0.5 - 0.1 = 0.4.
    const struct {
        Vec3 position, scale;
    } cases[] = {{{0, 0, 0}, {1, 1, 1}}, {{5, 1.5f, -3}, {1, 1, 1}}, {{0, -2, 0}, {3, 2, 3}}, {{0, 0.5f, 0}, {1, -1, 1}}};
    makeCamera();
    for (const auto& c : cases) {
        OceanSurface* o = makeOcean(c.position, c.scale);
        frames(2);
        const float x = 2.0f, z = -1.0f;  // a sample of the patch: plain and smooth agree there
        const SeaNode n = o->field().nearest(x, z);
        EXPECT_NEAR(o->waterHeight(x, z), c.position.y + c.scale.y * n.height, 1e-5f);
        EXPECT_NEAR(o->smoothWaterHeight(x, z), c.position.y + c.scale.y * n.height, 1e-5f);
        // Sideways motion is a world distance along x, whatever the object's scale.
        EXPECT_EQ(o->sidewaysDisplacement(x, z), n.dispX);
        // Gone before the next is made, which would otherwise be a second ocean beside the service
        // and draw a warning.
        destroy(o->objectPtr());
        frames(1);
    }
}

TEST_F(OceanQueries, PlainIsTheNearestSampleAndSmoothBlendsTheFourAround) {
    makeCamera({0, 3, 0});
    OceanSurface* o = makeOcean();
    frames(10);
    const SeaField& f = o->field();
    const float d = f.spacing();
    float worst = 0;
    for (int i = 0; i < 400; ++i) {
        const float x = -90 + i * 0.4513f, z = 70 - i * 0.3171f;
        const float plain = o->waterHeight(x, z), smooth = o->smoothWaterHeight(x, z);
        // With a spacing of 1, i = 4 gives x = -88.19 and so the sample at -88; asking at the
        // sample itself must give exactly the same answer.
        EXPECT_EQ(plain, o->waterHeight(std::round(x / d) * d, std::round(z / d) * d));
        worst = std::max(worst, std::fabs(plain - smooth));
        EXPECT_NEAR(o->sidewaysDisplacement(x, z), o->smoothSidewaysDisplacement(x, z), 0.2f);
    }
    EXPECT_LT(worst, 0.2f);
    // Some difference is required too, or smooth could be returning the nearest sample.
    EXPECT_GT(worst, 0.0f);
}

TEST_F(OceanQueries, QuickQueriesAnswerForTheLastPlainAndSmoothPlaces) {
    makeCamera();
    OceanSurface* o = makeOcean();
    frames(5);
    const float ax = 1.3f, az = 2.2f, bx = -7.9f, bz = 4.4f, cx = 12.6f, cz = -3.1f, dx = 40.2f, dz = 8.8f;
    o->waterHeight(ax, az);
    o->waterHeight(bx, bz);
    o->smoothWaterHeight(cx, cz);
    // The second plain query replaced the first, so the place a has no part in the answer.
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
    // Equal zeros would satisfy the checks above; this shows there is motion at the plain place.
    EXPECT_NE(o->quickSidewaysDisplacement(), 0.0f);
}

TEST_F(OceanQueries, DisplacedHeightIsTheMovedSurfaceRightOverThePoint) {
    makeCamera();
    OceanSurface* o = makeOcean({0, 1, 0});
    o->waves.choppiness = 1.2f;
    frames(20);
    for (int i = 0; i < 30; ++i) {
        const float x = i * 0.83f - 12, z = i * 0.29f - 4;
        const float h = o->smoothDisplacedWaterHeight(x, z);
        EXPECT_NEAR(h, 1.0f + o->field().displacedHeight(x, z), 1e-6f);
        // What the floating-body code does: one step back along the x motion, then the height there.
        const float d = o->smoothSidewaysDisplacement(x, z);
        // A point now over x started near x - d: with d = 0.2, the height over 3 is read at 2.8.
        // Leaving out the z motion and further steps makes this a rough match, hence 0.15 against
        // 1e-6.
        EXPECT_NEAR(o->smoothWaterHeight(x - d, z), h, 0.15f);
    }
}

TEST_F(OceanQueries, ChangedSettingsTakeEffectWithinTwoFrames) {
    makeCamera();
    OceanSurface* o = makeOcean();
    frames(2);
    EXPECT_NE(o->waterHeight(0.5f, 0.5f), 0.0f);
    o->waves.windSpeed = 0;
    // One frame to ask for a sea with the new settings, one to take it in.
    frames(2);
    EXPECT_EQ(o->waterHeight(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(o->smoothWaterHeight(300, 300), 0.0f);
    o->waves.windSpeed = 5;
    o->waves.gridSize = 64;
    o->waves.patchSize = 32;
    frames(2);
    EXPECT_EQ(o->field().size(), 64);
    // 32 / 64 = 0.5 between samples.
    EXPECT_EQ(o->field().spacing(), 0.5f);
}

TEST_F(OceanQueries, BadSettingsAreWarnedOnceAndMadeSafe) {
    makeCamera();
    OceanSurface* o = makeOcean();
    std::vector<std::string> warnings;
    LogSink old = setLogSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    o->waves.gridSize = 1000;
    o->waves.patchSize = 0;
    frames(5);
    setLogSink(old);
    // Both problems share one warning, and the five frames do not repeat it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("gridSize 1000"), std::string::npos);
    EXPECT_NE(warnings[0].find("patchSize"), std::string::npos);
    EXPECT_EQ(o->field().size(), 512);
    EXPECT_TRUE(std::isfinite(o->waterHeight(1, 1)));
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
    // The same mesh is read again after switching on, so the view has to refill it in place.
    const Mesh& shown = *o->view()->mesh();
    const Mat4& toWorld = o->view()->object().localToWorld();
    // World height 0 although the object stands at 2: the flat surface does not follow the object.
    for (const Vec3& p : shown.positions()) ASSERT_NEAR(toWorld.transformPoint(p).y, 0.0f, 1e-5f);
    o->setEnabled(true);
    frames(2);
    EXPECT_GT(o->waveTime(), stopped);
    bool waves = false;
    for (const Vec3& p : shown.positions()) waves |= std::fabs(toWorld.transformPoint(p).y - 2.0f) > 0.01f;
    EXPECT_TRUE(waves);
}

}  // namespace
}  // namespace dive::test

/*
 * Checks two sets of render settings without drawing anything: the fog formula and the quality
 * levels. The fog test works on local RenderSettings objects. The quality test is one long
 * sequence on global state, where each step builds on the level and edge smoothing left by the one
 * before, so its lines cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "render_fixture.hpp"

namespace dive {
namespace {

using SettingsTest = RenderFixture;

TEST_F(SettingsTest, FogVisibilityByMode) {
    struct Case {
        const char* name;
        bool on;
        FogMode mode;
        float density, start, end, distance, expect;
    };
    // Expected values by hand: squared fog has 0.03 * 50 = 1.5, squared 2.25; plain exponential
    // has 0.05 * 20 = 1; linear has (70 - 50) / (70 - 30) = 0.5. The last row has an empty range,
    // where that division would be by zero, and expects full fog past the end.
    const Case cases[] = {
        {"off", false, FogMode::ExponentialSquared, 0.5f, 0, 0, 100, 1.0f},
        {"exp2 near", true, FogMode::ExponentialSquared, 0.03f, 0, 0, 0, 1.0f},
        {"exp2 far", true, FogMode::ExponentialSquared, 0.03f, 0, 0, 50, std::exp(-2.25f)},
        {"exp", true, FogMode::Exponential, 0.05f, 0, 0, 20, std::exp(-1.0f)},
        {"linear before", true, FogMode::Linear, 0, 30, 70, 10, 1.0f},
        {"linear middle", true, FogMode::Linear, 0, 30, 70, 50, 0.5f},
        {"linear past", true, FogMode::Linear, 0, 30, 70, 90, 0.0f},
        {"linear, start = end", true, FogMode::Linear, 0, 50, 50, 60, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSettings s;
        s.fog = c.on;
        s.fogMode = c.mode;
        s.fogDensity = c.density;
        s.fogStart = c.start;
        s.fogEnd = c.end;
        EXPECT_NEAR(s.fogVisibility(c.distance), c.expect, 1e-5f);
    }
}

TEST_F(SettingsTest, QualityLevelsFromTheBuildSettings) {
    QualitySettings::configure({"Low", "Medium", "High"}, 1);
    EXPECT_EQ(QualitySettings::count(), 3);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::names()[2], "High");
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 0);
    EXPECT_FALSE(QualitySettings::currentParams().edgeFilter);

    QualitySettings::setQualityLevel(2);
    EXPECT_TRUE(QualitySettings::currentParams().edgeFilter) << "the top level smooths its edges";
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 0);

    // Edge smoothing chosen over the level's; multisampling is the expensive part of a level change.
    using QualitySettings::EdgeSmoothing;
    QualitySettings::setEdgeSmoothing(EdgeSmoothing::Multisample4);
    // An explicit choice replaces the level's own smoothing, so the edge filter goes off although
    // level 2 would use it.
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 4);
    EXPECT_FALSE(QualitySettings::currentParams().edgeFilter);
    // Without the expensive changes the level switches but the frame buffer keeps its multisampling.
    QualitySettings::setQualityLevel(0, false);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 4);
    // Cheap parameters follow the new level at once, even while the sample count is held back.
    EXPECT_FALSE(QualitySettings::currentParams().flareGhosts);
    QualitySettings::setQualityLevel(0, true);
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 0) << "the lowest level never smooths";
    QualitySettings::setQualityLevel(1);
    // The choice of four samples was only overruled at level 0, not forgotten, so it returns at
    // level 1.
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 4);
    QualitySettings::setEdgeSmoothing(EdgeSmoothing::Off);
    EXPECT_EQ(QualitySettings::currentParams().msaaSamples, 0);
    EXPECT_FALSE(QualitySettings::currentParams().edgeFilter);
    // Hands the decision back to the level, so level 2 gets its edge filter again.
    QualitySettings::setEdgeSmoothing(EdgeSmoothing::ByLevel);
    QualitySettings::setQualityLevel(2);
    EXPECT_TRUE(QualitySettings::currentParams().edgeFilter);

    // With three levels the valid indices are 0 to 2; a number past the end leaves the top level
    // in force and logs a warning.
    QualitySettings::setQualityLevel(7);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 2);
    EXPECT_TRUE(warned("quality level 7 does not exist"));

    QualitySettings::configure({}, 0);
    EXPECT_EQ(QualitySettings::count(), 3) << "an empty list keeps the levels there are";
    EXPECT_TRUE(warned("name none"));
}

}  // namespace
}  // namespace dive

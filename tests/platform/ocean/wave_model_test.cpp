/*
 * Tests the wave model as a pure function of place and time: settings go in once at construction,
 * and sample then gives height, sideways displacement and, on request, slopes. The tests hold it
 * to physical rules, such as the deep water relation and travel at phase speed, and to its own
 * consistency: slopes against finite differences, and the search for a rest place against the
 * displacement it has to undo. No state carries over between samples, so they can be taken in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ocean/wave_model.hpp"

namespace dive {
namespace {

// A single wave with no spread runs straight along the wind, and with zero choppiness it moves
// points only up and down. That makes its height and normal easy to predict.
WaveSettings OneWave(float directionDeg, float choppiness = 0.0f) {
    WaveSettings s;
    s.waveCount = 1;
    s.spread = 0;
    s.windDirection = directionDeg;
    s.choppiness = choppiness;
    return s;
}

TEST(WaveModel, DefaultSeaIsACalmDiveSite) {
    WaveModel m{WaveSettings{}};
    ASSERT_EQ(m.waves().size(), 10u);
    // Crests a few tens of centimetres high, wavelengths from a few metres to a few tens.
    EXPECT_GT(m.maxHeight(), 0.1f);
    EXPECT_LT(m.maxHeight(), 1.0f);
    for (const Wave& w : m.waves()) {
        EXPECT_GT(w.wavelength(), 2.0f);
        EXPECT_LT(w.wavelength(), 60.0f);
        EXPECT_NEAR(w.dirX * w.dirX + w.dirZ * w.dirZ, 1.0f, 1e-5f);
        // Deep water: omega^2 = g k.
        EXPECT_NEAR(w.omega * w.omega, 9.81f * w.k, 1e-3f * w.omega * w.omega);
    }
    EXPECT_GT(m.appliedChoppiness(), 0.0f);
    float lowest = 0, highest = 0;
    for (int i = 0; i < 400; ++i) {
        float h = m.sample(i * 1.7, i * -0.9, i * 0.37).height;
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    EXPECT_LT(lowest, -0.02f);
    EXPECT_GT(highest, 0.02f);
}

TEST(WaveModel, WindVectorFollowsSpeedAndDirection) {
    struct Case {
        float speed, direction, x, z;
    } cases[] = {{5, 0, 5, 0}, {5, 90, 0, 5}, {3, 180, -3, 0}, {2, 270, 0, -2}, {4, 45, 2.8284f, 2.8284f}};
    // The angle is measured from +x towards +z, and the y of the returned vector holds z. Speed 4
    // at 45 degrees gives 4 * 0.7071 = 2.8284 on both axes.
    for (const Case& c : cases) {
        WaveSettings s;
        s.windSpeed = c.speed;
        s.windDirection = c.direction;
        Vec2 w = WaveModel(s).wind();
        EXPECT_NEAR(w.x, c.x, 1e-4f) << c.direction;
        EXPECT_NEAR(w.y, c.z, 1e-4f) << c.direction;
    }
}

TEST(WaveModel, SameSettingsGiveTheSameSeaAndTheSeedChangesIt) {
    WaveSettings s;
    WaveModel a(s), b(s);
    s.seed = 8;
    WaveModel other(s);
    int differing = 0;
    for (int i = 0; i < 50; ++i) {
        const double x = i * 3.1 - 70, z = i * -2.3 + 40, t = i * 0.5;
        WaveSample sa = a.sample(x, z, t), sb = b.sample(x, z, t);
        EXPECT_EQ(sa.height, sb.height);
        EXPECT_EQ(sa.dispX, sb.dispX);
        EXPECT_EQ(sa.dispZ, sb.dispZ);
        // Two different seas can still cross at some points, so a few of the 50 samples may agree;
        // more than 40 must differ.
        if (std::fabs(other.sample(x, z, t).height - sa.height) > 1e-3f) ++differing;
    }
    EXPECT_GT(differing, 40);
}

TEST(WaveModel, NoWindMeansGlassAndNoChoppinessMeansNoSidewaysMotion) {
    WaveSettings still;
    still.windSpeed = 0;
    WaveModel glass(still);
    // No wind leaves the list of waves empty, and both height queries must cope with that and
    // return exactly zero.
    EXPECT_TRUE(glass.waves().empty());
    EXPECT_EQ(glass.sample(12, -4, 30).height, 0.0f);
    EXPECT_EQ(glass.displacedHeight(12, -4, 30), 0.0f);

    WaveSettings rolling;
    rolling.choppiness = 0;
    WaveModel swell(rolling);
    EXPECT_EQ(swell.appliedChoppiness(), 0.0f);
    WaveSample s = swell.sample(3, 7, 11);
    EXPECT_EQ(s.dispX, 0.0f);
    EXPECT_EQ(s.dispZ, 0.0f);
    EXPECT_NE(s.height, 0.0f);
}

TEST(WaveModel, AWaveTravelsDownwindAtItsPhaseSpeed) {
    const float directions[] = {0, 90, 200};
    for (float dir : directions) {
        WaveModel m(OneWave(dir));
        const Wave& w = m.waves()[0];
        // Phase speed is omega / k. A wave 10 units long has k = 0.628 and omega = 2.48, so it
        // moves at about 3.95 units per second.
        const double speed = w.omega / w.k;
        const double dt = 1.3;
        for (int i = 0; i < 10; ++i) {
            const double x = i * 2.1, z = -i * 1.4;
            float before = m.sample(x, z, 4.0).height;
            // Moving the point downwind by speed * dt cancels the change of phase over dt, so the
            // same part of the wave is met again. A wrong sign on time or direction would break
            // this.
            float after = m.sample(x + w.dirX * speed * dt, z + w.dirZ * speed * dt, 4.0 + dt).height;
            EXPECT_NEAR(after, before, 1e-4f) << dir;
        }
    }
}

TEST(WaveModel, ChoppinessIsHeldBelowFoldingCrests) {
    WaveSettings s;
    s.choppiness = 50;
    WaveModel m(s);
    float steepness = 0;
    for (const Wave& w : m.waves()) steepness += w.k * w.amplitude;
    // Choppiness times the summed steepness bounds how far the rest grid can be squeezed. At 0.9
    // at least a tenth of the original spacing remains along any direction, however large the
    // setting.
    EXPECT_LE(m.appliedChoppiness() * steepness, 0.9f + 1e-4f);
    // The surface never turns over: the sideways motion compresses but does not invert the rest grid.
    for (int i = 0; i < 300; ++i) {
        WaveSlopes d;
        m.sample(i * 0.77, i * 1.31, i * 0.19, &d);
        // Determinant of the map from rest place to displaced place. The cross term appears
        // squared because x motion along z equals z motion along x; zero or less would mean a
        // fold.
        const float jacobian = (1 + d.dispXX) * (1 + d.dispZZ) - d.dispXZ * d.dispXZ;
        EXPECT_GT(jacobian, 0.0f);
    }
}

TEST(WaveModel, SlopesMatchFiniteDifferences) {
    WaveModel m{WaveSettings{}};
    // Step of the central differences. Heights are floats, so a much smaller step would let
    // rounding, divided by 2 * e, swamp the slope.
    const double e = 1e-3;
    const double points[][3] = {{0, 0, 0}, {13.5, -7.25, 3.3}, {-40, 22, 61.7}, {250, 310, 900}};
    for (const auto& p : points) {
        WaveSlopes d;
        m.sample(p[0], p[1], p[2], &d);
        WaveSample px = m.sample(p[0] + e, p[1], p[2]), mx = m.sample(p[0] - e, p[1], p[2]);
        WaveSample pz = m.sample(p[0], p[1] + e, p[2]), mz = m.sample(p[0], p[1] - e, p[2]);
        EXPECT_NEAR(d.heightX, (px.height - mx.height) / (2 * e), 2e-3);
        EXPECT_NEAR(d.heightZ, (pz.height - mz.height) / (2 * e), 2e-3);
        EXPECT_NEAR(d.dispXX, (px.dispX - mx.dispX) / (2 * e), 2e-3);
        EXPECT_NEAR(d.dispXZ, (pz.dispX - mz.dispX) / (2 * e), 2e-3);
        EXPECT_NEAR(d.dispZZ, (pz.dispZ - mz.dispZ) / (2 * e), 2e-3);
        Vec3 n = d.normal();
        EXPECT_NEAR(n.length(), 1.0f, 1e-5f);
        EXPECT_GT(n.y, 0.8f);
    }
}

TEST(WaveModel, NormalLeansAwayFromTheRisingSlope) {
    // One wave along +x without sideways motion: where the surface rises with x the normal points back to -x.
    WaveModel m(OneWave(0));
    const Wave& w = m.waves()[0];
    for (int i = 0; i < 20; ++i) {
        const double x = i * w.wavelength() / 20.0;
        WaveSlopes d;
        m.sample(x, 0, 0, &d);
        Vec3 n = d.normal();
        // Near crests and troughs the slope is almost zero and the product has no dependable sign,
        // so those points are skipped.
        if (std::fabs(d.heightX) > 1e-3f) {
            EXPECT_LT(n.x * d.heightX, 0.0f);
        }
        EXPECT_NEAR(n.z, 0.0f, 1e-5f);
        // A mirrored sea (vertical scale -1) leans the other way but still faces up.
        Vec3 mirrored = d.normal(-1.0f);
        // Scaling height by -1 negates the slope, so x changes sign while the upward part stays
        // the same.
        EXPECT_NEAR(mirrored.x, -n.x, 1e-5f);
        EXPECT_NEAR(mirrored.y, n.y, 1e-5f);
    }
}

TEST(WaveModel, RestPlaceUnderUndoesTheSidewaysMotion) {
    WaveSettings s;
    s.choppiness = 1.5f;
    WaveModel m(s);
    for (int i = 0; i < 40; ++i) {
        const double x = i * 1.9 - 30, z = i * 0.7 + 5, t = 10 + i * 0.25;
        Vec2 rest = m.restPlaceUnder(x, z, t);
        WaveSample at = m.sample(rest.x, rest.y, t);
        // Sampling at the rest place and adding its displacement must lead back to the point asked
        // for. The rest place is a Vec2, so its y is z here.
        EXPECT_NEAR(rest.x + at.dispX, x, 2e-3);
        EXPECT_NEAR(rest.y + at.dispZ, z, 2e-3);
        // The displaced height is the height at that same rest place, not the height sampled
        // directly at x and z.
        EXPECT_FLOAT_EQ(m.displacedHeight(x, z, t), at.height);
    }
}

}  // namespace
}  // namespace dive

/*
 * Compares three ways of reading a wave model with the model's own sample at the same place and
 * time: a lattice evaluated in one call, a square window of stored nodes, and a SeaState that
 * holds both a model and such a window. A window is configured, then built for a time and a
 * centre; bilinear reads fail until then. Node values are held to 2e-5, while values blended
 * between nodes get 0.02, since blending cuts across the curve of a wave.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ocean/height_field.hpp"
#include "platform/ocean/sea_state.hpp"

namespace dive {
namespace {

void ExpectSampleNear(const WaveSample& a, const WaveSample& b, float eps) {
    EXPECT_NEAR(a.height, b.height, eps);
    EXPECT_NEAR(a.dispX, b.dispX, eps);
    EXPECT_NEAR(a.dispZ, b.dispZ, eps);
}

TEST(WaveLattice, MatchesTheModelPointByPointWithSlopes) {
    WaveModel m{WaveSettings{}};
    const std::vector<double> xs = {-1200.5, -3.25, 0, 0.5, 17, 833.75};
    const std::vector<double> zs = {-44, 0.25, 2, 1999.5};
    LatticeRequest rq;
    rq.xs = xs;
    rq.zs = zs;
    rq.time = 321.125;
    rq.withSlopes = true;
    LatticeOutput out;
    evaluateLattice(m, rq, out);
    ASSERT_EQ(out.samples.size(), xs.size() * zs.size());
    for (size_t r = 0; r < zs.size(); ++r) {
        for (size_t c = 0; c < xs.size(); ++c) {
            WaveSlopes d;
            WaveSample s = m.sample(xs[c], zs[r], rq.time, &d);
            // Samples lie row by row, z outer and x inner: with 6 columns, z = 2 (r = 2) and x =
            // 17 (c = 4) land at 2 * 6 + 4 = 16. Slopes use the same index.
            ExpectSampleNear(out.samples[r * xs.size() + c], s, 2e-5f);
            const WaveSlopes& o = out.slopes[r * xs.size() + c];
            EXPECT_NEAR(o.heightX, d.heightX, 2e-5f);
            EXPECT_NEAR(o.heightZ, d.heightZ, 2e-5f);
            EXPECT_NEAR(o.dispXZ, d.dispXZ, 2e-5f);
        }
    }
}

TEST(WaveLattice, CoarseCellsFadeOutShortWaves) {
    // The share kept depends on wavelength over cell: whole at 4, half at 3, gone at 2 and at 1. A
    // cell of 0 keeps the wave whole.
    const struct {
        float wavelength, cell, keep;
    } cases[] = {{4, 1, 1}, {8, 2, 1}, {3, 1, 0.5f}, {2, 1, 0}, {1, 1, 0}, {10, 0, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(waveKeep(c.wavelength, c.cell), c.keep) << c.wavelength << "/" << c.cell;

    // Cells far longer than any wave leave a flat sea; cells of a centimetre keep all of it.
    WaveModel m{WaveSettings{}};
    const std::vector<double> xs = {0, 5, 10}, zs = {3, 7};
    // One cell size per column (3) and one per row (2).
    const std::vector<float> coarse(3, 500.0f), coarseZ(2, 500.0f), fine(3, 0.01f), fineZ(2, 0.01f);
    LatticeOutput flat, full;
    evaluateLattice(m, {xs, zs, 2.0, false, coarse, coarseZ}, flat);
    evaluateLattice(m, {xs, zs, 2.0, false, fine, fineZ}, full);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(flat.samples[i].height, 0.0f);
        EXPECT_NEAR(full.samples[i].height, m.sample(xs[i % 3], zs[i / 3], 2.0).height, 2e-5f);
    }
}

TEST(HeightField, NodesSitOnAFixedWorldLatticeWhereverTheWindowIs) {
    WaveModel m{WaveSettings{}};
    HeightField a, b;
    a.configure(32, 0.5f);
    b.configure(32, 0.5f);
    a.build(m, 7.5, 0.1f, -0.2f);
    b.build(m, 7.5, 5.3f, 4.9f);  // a window shifted by about ten nodes
    int shared = 0;
    for (int64_t ix = -20; ix <= 20; ++ix) {
        for (int64_t iz = -20; iz <= 20; ++iz) {
            // The indices run past the edges of both windows, where node gives null, so the
            // pointers are tested first.
            const WaveSample* na = a.node(ix, iz);
            const WaveSample* nb = b.node(ix, iz);
            if (na) ExpectSampleNear(*na, m.sample(ix * 0.5, iz * 0.5, 7.5), 2e-5f);
            if (na && nb) {
                ++shared;
                // Exact, unlike the comparison with the model: a node must not change value when
                // the window moves.
                EXPECT_EQ(na->height, nb->height);
            }
        }
    }
    // A shift of ten nodes leaves about 22 of 32 shared per axis, some 480 nodes, so the equality
    // above was tried on many.
    EXPECT_GT(shared, 300);
    // The window is resolution nodes wide around its centre.
    EXPECT_DOUBLE_EQ(a.maxX() - a.minX(), 31 * 0.5);
    EXPECT_LE(a.minX(), 0.1);
    EXPECT_GE(a.maxX(), 0.1);
}

TEST(HeightField, BilinearIsExactAtNodesCloseBetweenAndMissesOutside) {
    WaveModel m{WaveSettings{}};
    HeightField f;
    f.configure(64, 0.5f);
    WaveSample s;
    EXPECT_FALSE(f.bilinear(0, 0, s)) << "nothing built yet";
    f.build(m, 3.0, 10.0f, 10.0f);
    ASSERT_TRUE(f.bilinear(10.0, 10.5, s));
    ExpectSampleNear(s, m.sample(10.0, 10.5, 3.0), 2e-5f);
    for (int i = 0; i < 200; ++i) {
        // Unequal steps take the place through differing spots within the cells. The last, i =
        // 199, lies about 30.06 from the low x edge, inside the window's 63 * 0.5 = 31.5.
        const double x = f.minX() + 0.013 + i * 0.151, z = f.minZ() + 0.37 + i * 0.149;
        ASSERT_TRUE(f.bilinear(x, z, s)) << x << "," << z;
        EXPECT_NEAR(s.height, m.sample(x, z, 3.0).height, 0.02f);
    }
    // The far corner is still inside; a hair beyond it, NaN and infinity are not.
    EXPECT_TRUE(f.bilinear(f.maxX(), f.maxZ(), s));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double outside[][2] = {{f.maxX() + 0.01, 10}, {10, f.minZ() - 0.01}, {nan, 10}, {10, inf}, {-inf, 10}};
    for (const auto& p : outside) EXPECT_FALSE(f.bilinear(p[0], p[1], s)) << p[0] << "," << p[1];
}

TEST(SeaState, NearestAndSmoothAgreeWithTheModelInAndOutOfTheField) {
    SeaState sea;
    sea.configureField(64, 0.5f);
    sea.step(42.0, 0, 0);
    const WaveModel& m = sea.model();
    const double places[][2] = {{0.2, -0.3}, {5.1, 7.7}, {-15.9, 15.2}, {60, 0}, {-300.26, 411.1}};
    for (const auto& p : places) {
        // Rounds to the 0.5 lattice: 5.1 gives floor(10.7) * 0.5 = 5, and -300.26 gives
        // floor(-600.02) * 0.5 = -300.5. The last two places lie outside the window, so nearest
        // must keep to the lattice there too.
        const double nx = std::floor(p[0] / 0.5 + 0.5) * 0.5, nz = std::floor(p[1] / 0.5 + 0.5) * 0.5;
        ExpectSampleNear(sea.nearest(p[0], p[1]), m.sample(nx, nz, 42.0), 2e-5f);
        EXPECT_NEAR(sea.smooth(p[0], p[1]).height, m.sample(p[0], p[1], 42.0).height, 0.02f);
        EXPECT_NEAR(sea.smoothDisplacedHeight(p[0], p[1]), m.displacedHeight(p[0], p[1], 42.0), 0.02f);
    }
    // Outside the field the smooth answer is the model's own.
    ExpectSampleNear(sea.smooth(-300.26, 411.1), m.sample(-300.26, 411.1, 42.0), 1e-6f);
}

TEST(SeaState, NewSettingsDropTheFieldUntilTheNextStep) {
    SeaState sea;
    sea.configureField(32, 0.5f);
    sea.step(1.0, 0, 0);
    ASSERT_TRUE(sea.field().built());
    sea.setSettings(sea.model().settings());
    EXPECT_TRUE(sea.field().built()) << "the same settings keep the field";
    WaveSettings still;
    still.windSpeed = 0;
    sea.setSettings(still);
    EXPECT_FALSE(sea.field().built());
    // With the field gone the queries still answer, now from the new model, which without wind is
    // flat.
    EXPECT_EQ(sea.nearest(1, 1).height, 0.0f);
    EXPECT_EQ(sea.smooth(1, 1).height, 0.0f);
}

}  // namespace
}  // namespace dive

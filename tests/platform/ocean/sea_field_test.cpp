#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ocean/sea_simulation.hpp"

namespace dive::test {
namespace {

SeaField steppedSea(float wind, float chop, double t = 6.0) {
    WaveSettings s;
    s.windSpeed = wind;
    s.choppiness = chop;
    SeaSimulation sim;
    sim.configure(s);
    SeaField f;
    sim.step(t, f);
    return f;
}

TEST(SeaField, NearestAndSmoothReadTheRepeatingPatch) {
    const SeaField f = steppedSea(6, 0.8f);
    const float d = f.spacing(), patch = f.patchSize();
    const int n = f.size();
    const auto node = [&](int col, int row) { return f.nodes()[static_cast<size_t>(row * n + col)]; };
    const struct {
        int col, row;
        double x, z;  // a place that wraps onto that node
    } cases[] = {{0, 0, 0, 0}, {5, 9, 5 * d, 9 * d}, {5, 9, 5 * d + patch, 9 * d - 3 * patch},
                 {n - 1, 0, -d, 0}, {3, n - 2, 3 * d - 1000 * patch, -2 * d}, {7, 1, 7 * d + 0.4 * d, d - 0.45 * d}};
    for (const auto& c : cases) {
        EXPECT_EQ(f.nearest(c.x, c.z).height, node(c.col, c.row).height) << c.x << ", " << c.z;
        EXPECT_EQ(f.nearest(c.x, c.z).dispX, node(c.col, c.row).dispX);
    }
    // Smooth is the node itself at a node, the mean half way between two, and continuous over the patch's edge.
    EXPECT_NEAR(f.smooth(5 * d, 9 * d).height, node(5, 9).height, 1e-6f);
    EXPECT_NEAR(f.smooth(5.5 * d, 9 * d).height, 0.5f * (node(5, 9).height + node(6, 9).height), 1e-6f);
    EXPECT_NEAR(f.smooth(patch - 0.5 * d, 0).height, 0.5f * (node(n - 1, 0).height + node(0, 0).height), 1e-6f);
    EXPECT_NEAR(f.smooth(-0.5 * d, 0).height, f.smooth(patch - 0.5 * d, 0).height, 1e-6f);
    // Far away and non-finite places give answers too (node 0 for the latter), never a crash.
    EXPECT_TRUE(std::isfinite(f.smooth(3.7e9, -8.1e12).height));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(f.nearest(nan, 0).height, node(0, 0).height);
    EXPECT_EQ(f.smooth(inf, -inf).height, node(0, 0).height);
    EXPECT_TRUE(std::isfinite(f.displacedHeight(nan, 2)));
}

TEST(SeaField, DisplacedHeightMatchesABruteForceSearchOfTheMovedSurface) {
    // The surface point over (x, z) is the one whose rest place r moved there: r + d(r) = (x, z). The search tries
    // rest places on a 5 mm lattice around the point and keeps the one that lands closest.
    const SeaField f = steppedSea(7, 1.0f, 11.0);
    float worst = 0, worstFlat = 0;
    int checked = 0;
    for (int i = 0; i < 24; ++i) {
        const double x = -31.7 + i * 5.31, z = 12.2 - i * 3.77;
        const double reach = f.maxDisplacement() + 0.05, step = 0.005;
        double bestMiss = 1e9;
        float bestHeight = 0, bestFold = 1;
        for (double rx = x - reach; rx <= x + reach; rx += step) {
            for (double rz = z - reach; rz <= z + reach; rz += step) {
                const SeaNode s = f.smooth(rx, rz);
                const double mx = rx + s.dispX - x, mz = rz + s.dispZ - z;
                const double miss = mx * mx + mz * mz;
                if (miss < bestMiss) bestMiss = miss, bestHeight = s.height, bestFold = s.fold;
            }
        }
        ASSERT_LT(std::sqrt(bestMiss), 0.005);
        if (bestFold < 0.1f) continue;  // folded over: more than one surface point lies over the place
        const float h = f.displacedHeight(x, z);
        worst = std::max(worst, std::fabs(h - bestHeight));
        worstFlat = std::max(worstFlat, std::fabs(f.smooth(x, z).height - bestHeight));
        const Vec2 r = f.restPlaceUnder(x, z);
        const SeaNode there = f.smooth(r.x, r.y);
        EXPECT_NEAR(r.x + there.dispX, x, 1e-3);
        EXPECT_NEAR(r.y + there.dispZ, z, 1e-3);
        ++checked;
    }
    EXPECT_GE(checked, 20);
    EXPECT_LT(worst, 0.01f) << "within a centimetre";
    // Reading the sea as if it had not moved sideways would be wrong by far more.
    EXPECT_GT(worstFlat, 0.05f);
}

TEST(SeaField, CoarserLevelsAverageTheOnesBelowDownToTheMeanSea) {
    const SeaField f = steppedSea(6, 0.8f);
    ASSERT_EQ(f.levelCount(), 8);  // 128 down to 1
    double mean = 0;
    for (const SeaNode& n : f.nodes()) mean += n.height;
    mean /= static_cast<double>(f.nodes().size());
    EXPECT_NEAR(f.sampleLevel(7, 12.3, -4.5).height, mean, 1e-4);
    // Level 1 at the middle of a 2 x 2 block is that block's mean.
    const float d = f.spacing();
    double block = 0;
    for (int r = 4; r < 6; ++r)
        for (int c = 2; c < 4; ++c) block += f.nodes()[static_cast<size_t>(r * f.size() + c)].height;
    EXPECT_NEAR(f.sampleLevel(1, 2.5 * d, 4.5 * d).height, block / 4, 1e-5);
    // Higher levels are calmer.
    float spread1 = 0, spread4 = 0;
    for (int i = 0; i < 200; ++i) {
        spread1 = std::max(spread1, std::fabs(f.sampleLevel(1, i * 0.77, i * 1.3).height));
        spread4 = std::max(spread4, std::fabs(f.sampleLevel(4, i * 0.77, i * 1.3).height));
    }
    EXPECT_LT(spread4, spread1);
    EXPECT_GE(f.maxHeight(), spread1);
    EXPECT_LE(f.minHeight(), -0.01f);
}

}  // namespace
}  // namespace dive::test

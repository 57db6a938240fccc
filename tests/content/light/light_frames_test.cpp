// The generated light textures: light is only moved about, never made or lost; the patterns tile and loop; they
// look like what they are for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "content/light/light_frames.hpp"

namespace dive {
namespace {

// The 0.0 start value makes the sum run in double, so thousands of floats add up without the
// rounding that a 1e-4 tolerance would notice. The vector must not be empty, since the sum is
// divided by its size.
double Mean(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); }

// Mean difference between neighbouring columns x and x + 1 (wrapping), over all rows.
double ColumnStep(const std::vector<float>& v, int n, int x) {
    double d = 0;
    for (int y = 0; y < n; ++y)
        d += std::fabs(v[static_cast<size_t>(y * n + (x + 1) % n)] - v[static_cast<size_t>(y * n + x)]);
    return d / n;
}
// The same measure between rows y and y + 1. The modulo makes y = n - 1 compare the last row with
// row 0, which is the seam a tiled texture shows.
double RowStep(const std::vector<float>& v, int n, int y) {
    double d = 0;
    for (int x = 0; x < n; ++x)
        d += std::fabs(v[static_cast<size_t>(((y + 1) % n) * n + x)] - v[static_cast<size_t>(y * n + x)]);
    return d / n;
}

TEST(FocusedLight, KeepsAllTheLightTilesAndLoops) {
    constexpr int n = 64;
    for (float focus : {0.5f, 1.4f, 2.2f}) {
        SCOPED_TRACE(focus);
        const std::vector<float> a = focusedLight(n, 0.3f, focus, 1, 7);
        ASSERT_EQ(a.size(), static_cast<size_t>(n * n));
        EXPECT_NEAR(Mean(a), 1.0, 1e-4) << "bending moves light about, it does not make or lose any";
        if (focus > 1.0f) {
            EXPECT_GT(*std::max_element(a.begin(), a.end()), 1.5f) << "past 1 the light gathers in lines";
        }

        // The seam between the last and first column (and row) is no harder than any other step.
        double inner = 0;
        // Stops before n - 1 so the wrapping step stays out of the average it is later held
        // against. For n = 64 that is 63 column steps and 63 row steps, hence the division by 126.
        for (int x = 0; x < n - 1; ++x) inner += ColumnStep(a, n, x) + RowStep(a, n, x);
        inner /= 2 * (n - 1);
        EXPECT_LT(ColumnStep(a, n, n - 1), 2.0 * inner);
        EXPECT_LT(RowStep(a, n, n - 1), 2.0 * inner);
    }
    // The end of the time loop is its start; halfway it is another pattern.
    const std::vector<float> start = focusedLight(n, 0.0f, 2.2f, 1, 7), end = focusedLight(n, 1.0f, 2.2f, 1, 7),
                             half = focusedLight(n, 0.5f, 2.2f, 1, 7);
    // The two gaps are measured differently on purpose: loopGap is the worst single texel, so one
    // mismatch breaks the loop, while halfGap is an average, so a few changed texels are not
    // enough. With a mean brightness of 1, 0.2 is a fifth of it.
    double loopGap = 0, halfGap = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        loopGap = std::max(loopGap, static_cast<double>(std::fabs(end[i] - start[i])));
        halfGap += std::fabs(half[i] - start[i]) / static_cast<double>(start.size());
    }
    EXPECT_LT(loopGap, 1e-3);
    EXPECT_GT(halfGap, 0.2);
}

// Pixels are four bytes each, row by row. Byte 255 gives exactly 1.0 and byte 0 exactly 0.0, which
// is why the alpha checks can compare for equality.
float Value(const Texture& t, int x, int y, int channel) { return t.pixels()[4 * (y * t.width() + x) + channel] / 255.0f; }

TEST(LightFrames, CausticsAreBrightLinesOnNothingAndMoveFromFrameToFrame) {
    const std::vector<TexturePtr> frames = makeCausticFrames(64, 8);
    ASSERT_EQ(frames.size(), 8u);
    int dark = 0, bright = 0;
    const Texture& f0 = *frames[0];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float v = Value(f0, x, y, 2);
            // In bytes, dark is 12 or less and bright is 128 or more; values between count as
            // neither.
            dark += v < 0.05f;
            bright += v > 0.5f;
            EXPECT_EQ(Value(f0, x, y, 3), 1.0f);
        }
    // The floor adds nothing to the lit sand; a network of lines does.
    EXPECT_GT(dark, 64 * 64 / 3);
    EXPECT_GT(bright, 64 * 64 / 50);
    int changed = 0;
    // Counts bytes, not pixels, so one pixel can add up to four; more than 1024 of the 16384 must
    // differ.
    for (int i = 0; i < 64 * 64 * 4; ++i) changed += frames[1]->pixels()[i] != f0.pixels()[i];
    EXPECT_GT(changed, 64 * 64 / 4) << "the next frame has moved on";
}

TEST(LightFrames, BubbleIsAClearShellWithAClearOutside) {
    const std::vector<TexturePtr> frames = makeBubbleFrames(32, 4);
    ASSERT_EQ(frames.size(), 4u);
    for (const TexturePtr& t : frames) {
        EXPECT_EQ(Value(*t, 0, 0, 3), 0.0f) << "corners are outside";
        EXPECT_EQ(Value(*t, 31, 31, 3), 0.0f);
        EXPECT_LT(Value(*t, 16, 12, 3), 0.35f) << "the middle is see-through";
        float rim = 0;
        // Takes the strongest alpha along the left quarter of a middle row, so the rim may sit at
        // a slightly different column in each frame.
        for (int x = 0; x < 8; ++x) rim = std::max(rim, Value(*t, x, 16, 3));
        EXPECT_GT(rim, 0.5f) << "the rim shows";
    }
    int changed = 0;
    for (int i = 0; i < 32 * 32 * 4; ++i) changed += frames[1]->pixels()[i] != frames[0]->pixels()[i];
    EXPECT_GT(changed, 32) << "the outline wobbles";
}

TEST(LightFrames, SharedSetsAreMadeOnceAndBadSizesAreRefused) {
    const auto& a = lightFrames(LightFrames::Bubble);
    EXPECT_EQ(static_cast<int>(a.size()), kBubbleFrameCount);
    EXPECT_EQ(a[0]->width(), kBubbleFrameSize);
    // Compares addresses, so the second call must return the very same vector, not an equal one.
    EXPECT_EQ(&lightFrames(LightFrames::Bubble), &a);
    EXPECT_EQ(lightFrames(LightFrames::Bubble)[0], a[0]) << "the same textures, not new copies";
    EXPECT_EQ(static_cast<int>(lightFrames(LightFrames::Caustics).size()), kCausticFrameCount);
    EXPECT_EQ(lightFrameNames()[static_cast<size_t>(LightFrames::Caustics)], std::string("caustics"));
    EXPECT_THROW(makeCausticFrames(2, 4), std::invalid_argument);
    EXPECT_THROW(makeGodRayFrames(64, 0), std::invalid_argument);
}

}  // namespace
}  // namespace dive

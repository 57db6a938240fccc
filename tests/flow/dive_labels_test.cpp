/*
 * Pins the text of the dive's clock and depth labels with tables of inputs and expected strings.
 */
#include <gtest/gtest.h>

#include "flow/dive_labels.hpp"

namespace dive::test {
namespace {

TEST(DiveLabels, TimeShowsWholeMinutesAndSeconds) {
    // Fractions of a second are cut, not rounded: 95.5 becomes 95, which is 1 * 60 + 35.
    struct Case {
        float seconds;
        const char* shown;
    } cases[] = {
        {1200.0f, "20:00"}, {95.5f, "01:35"}, {59.9f, "00:59"}, {60.0f, "01:00"},
        {1.0f, "00:01"},    {0.99f, "00:00"}, {180.0f, "03:00"}, {3599.0f, "59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDiveTime(c.seconds), c.shown) << c.seconds;
}

TEST(DiveLabels, DepthIsHalfTheHeightBelowTheSurfaceTruncatedTowardZero) {
    // 3.0 gives -1.5, cut to -1; -1.9 gives 0.95, cut to 0.
    struct Case {
        float y;
        const char* shown;
    } cases[] = {
        {-13.9f, "6 m"}, {1.0f, "0 m"}, {3.0f, "-1 m"}, {0.0f, "0 m"}, {-1.9f, "0 m"}, {-2.0f, "1 m"}, {-71.0f, "35 m"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDepth(c.y), c.shown) << c.y;
}

}  // namespace
}  // namespace dive::test

/*
 * Pins down the conventions of the math library with values worked out by hand: angles in degrees,
 * a left-handed frame, a camera that looks along +z, and which ends a random range includes. Most
 * results are compared with a small tolerance. Exact comparison is kept for cases such as clamped
 * ends and zero vectors, where a rule fixes the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/math.hpp"

namespace dive {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, EulerIsAppliedZThenXThenYInALeftHandedFrame) {
    // Yaw 90 turns forward to the right; pitch 90 turns it down; roll 90 turns right to up.
    ExpectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    ExpectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    ExpectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
    // Order: z first, then x, then y.
    Quat q = Quat::euler(30, 40, 50);
    // A product of rotations acts from right to left, so the turn about z stands last to be
    // applied first.
    Quat manual = Quat::angleAxis(40, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) *
                  Quat::angleAxis(50, Vec3::forward());
    // A quaternion and its negative are the same rotation, so the dot product of two equal
    // rotations may be 1 or -1.
    EXPECT_NEAR(std::fabs(Quat::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(Rotation, EulerRoundTripsIncludingNearThePoles) {
    // At a pitch of 90 or 270 yaw and roll turn about the same axis, so many sets of angles give
    // one rotation. 89.9 lies just beside that point, where rounding hurts most.
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},  {-10, 350, 5}, {89.9f, 45, 0}, {-89.9f, 120, 0},
                          {90, 30, 0}, {270, 200, 0}, {45, 180, 270}, {0, 359.5f, 0}};
    for (Vec3 e : cases) {
        Quat q = Quat::euler(e);
        Vec3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Angles may differ in form near the poles, the rotation may not.
        EXPECT_LT(Quat::angle(Quat::euler(back), q), 0.05f) << e.x << " " << e.y << " " << e.z;
    }
    // Angles come back in 0 to 360: -10 becomes 350 and 370 becomes 10.
    ExpectNear(Quat::euler(-10, 370, 0).eulerAngles(), Vec3(350, 10, 0), 1e-3f);
}

TEST(Rotation, LookRotationAndInterpolation) {
    // A zero vector has no direction, so the result is no rotation at all.
    EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
    ExpectNear(Quat::lookRotation(Vec3(1, 0, 0)) * Vec3::forward(), Vec3(1, 0, 0));
    // Straight down is parallel to the up axis, so the two cannot define a sideways direction.
    // Only where forward ends up is checked.
    Quat down = Quat::lookRotation(Vec3::down());
    ExpectNear(down * Vec3::forward(), Vec3::down());
    Quat a = Quat::identity(), b = Quat::euler(0, 90, 0);
    // The factor is clamped to 0..1, so 2 gives the end point, and in the lerp lines -1 gives the
    // start.
    EXPECT_EQ(Quat::slerp(a, b, 2.0f), Quat::slerp(a, b, 1.0f));
    EXPECT_NEAR(Quat::angle(Quat::slerp(a, b, 0.5f), Quat::euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {10, 0, 0}, -1), Vec3::zero());
    EXPECT_EQ(Vec3::lerp({0, 0, 0}, {10, 0, 0}, 3), Vec3(10, 0, 0));
}

TEST(Vectors, UnitClampAndMoveTowards) {
    // A vector this short counts as zero and is not stretched to length one.
    EXPECT_EQ(unit(Vec3(1e-6f, 0, 0)), Vec3::zero());
    EXPECT_EQ(unit(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(Vec3::clampMagnitude({0, 3, 4}, 1), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(Vec3::clampMagnitude({0, 0.3f, 0.4f}, 1), Vec3(0, 0.3f, 0.4f));
    EXPECT_EQ(Vec3::moveTowards({0, 0, 0}, {0, 0, 10}, 4), Vec3(0, 0, 4));
    // The step of 4 is longer than the distance of 1, so the move stops at the target and does not
    // overshoot.
    EXPECT_EQ(Vec3::moveTowards({0, 0, 0}, {0, 0, 1}, 4), Vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(Vec3::angle(Vec3::up(), Vec3::right()), 90.0f);
    // The short way from 350 to 10 passes through 0: +20, not -340.
    EXPECT_FLOAT_EQ(scalar::deltaAngle(350, 10), 20.0f);
}

TEST(Matrices, InverseAndPerspectiveLookAlongPlusZ) {
    // The scale is uneven and mirrors y, so an inverse that only undid a turn and a shift would
    // fail.
    Mat4 m = Mat4::compose({1, 2, 3}, Quat::euler(10, 20, 30), {2, -1, 0.5f});
    Vec3 p{0.3f, -4, 7};
    ExpectNear(m.inverse().transformPoint(m.transformPoint(p)), p);
    Mat4 proj = Mat4::perspective(60, 16.0f / 9.0f, 0.5f, 100);
    // The near plane at 0.5 maps to -1 and the far plane at 100 to 1.
    EXPECT_NEAR(proj.projectPoint({0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(proj.projectPoint({0, 0, 100}).z, 1.0f, 1e-4f);
}

TEST(Noise, PerlinStaysInZeroToOneAndIsSmooth) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 4000; ++i) {
        float x = i * 0.137f, y = i * 0.071f;
        float v = perlinNoise(x, y);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // A step of 0.001 may change the value by less than 0.01, which would catch a jump at a
        // cell border.
        EXPECT_LT(std::fabs(perlinNoise(x + 0.001f, y) - v), 0.01f);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 0.7f);
    // Perlin noise is zero at whole coordinates, and the 0..1 scale moves that to the middle.
    EXPECT_FLOAT_EQ(perlinNoise(3, 7), 0.5f);
}

TEST(RandomNumbers, RangesAndRepeatability) {
    Rng a(7), b(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_EQ(a.next(), b.next());
        // For integers the upper bound is left out, so only 3, 4 and 5 can appear. For floats it
        // may be reached.
        int n = a.range(3, 6);
        EXPECT_GE(n, 3);
        EXPECT_LT(n, 6);
        float f = a.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        sawLow |= n == 3;
        sawHigh |= n == 5;
        EXPECT_LE(a.insideUnitSphere().sqrLength(), 1.0f);
        // b must make the same draws in the same order as a, even though the results are dropped,
        // or the two would differ at the next pass.
        b.range(3, 6);
        b.range(-1.0f, 1.0f);
        b.insideUnitSphere();
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed range gives its first argument: range(5, 2) is 5.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 2), 5);
    EXPECT_EQ(a.range(2.0f, 2.0f), 2.0f);
}

TEST(Vec3Test, MinAndMaxPerComponentWithANaNSideGivingTheOther) {
    const float nan = std::nanf("");
    // Comparisons with NaN are false, so a simple min or max would depend on which side holds it.
    // That is why both orders are checked.
    const Vec3 a{1, -2, nan}, b{0.5f, 3, 4};
    EXPECT_EQ(Vec3::min(a, b), Vec3(0.5f, -2, 4));
    EXPECT_EQ(Vec3::max(a, b), Vec3(1, 3, 4));
    EXPECT_EQ(Vec3::min(b, a), Vec3(0.5f, -2, 4));
    EXPECT_EQ(Vec3::max(b, a), Vec3(1, 3, 4));
    EXPECT_TRUE(std::isnan(Vec3::min(Vec3(nan, 0, 0), Vec3(nan, 0, 0)).x));
}

}  // namespace
}  // namespace dive

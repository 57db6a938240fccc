/*
 * Builds fish records for tests and compares them exactly. Fish makes a record at a position, and
 * its result can be passed through Seeking to add a goal. The comparisons rest on Bits: SameBits
 * applies it to vectors, and SameRecord combines both over a whole record.
 */
#pragma once
// Small builders and bitwise comparisons shared by the flock tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "marine/fish_behaviour.hpp"
#include "platform/math/random.hpp"
#include "platform/portable.hpp"

namespace dive::test {

// A fish with the controller's default sizes: R = radius x distFromNeighbour = 2 x 2.2 = 4.4.
inline FishBehaviour Fish(Vec3 pos, float speed = 1.0f, float radius = 2.0f, float distFromNeighbour = 2.2f) {
    // Fields not assigned below keep their defaults, so the fish starts with zero velocity and no
    // seek.
    FishBehaviour b;
    b.currentPos = pos;
    b.speed = speed;
    b.radius = radius;
    b.distFromNeighbour = distFromNeighbour;
    return b;
}

// Works on its own copy, so a record passed in by name stays unchanged.
inline FishBehaviour Seeking(FishBehaviour b, Vec3 destination, bool outOfBounds = false) {
    b.seek = true;
    b.destination = destination;
    b.outOfBounds = outOfBounds;
    return b;
}

// Stricter than == for zeros, since 0.0f and -0.0f differ in the sign bit, yet a NaN matches
// another with the same bits.
inline uint32_t Bits(float f) {
    return portable::bitCast<uint32_t>(f);
}

inline bool SameBits(Vec3 a, Vec3 b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// Every field, floats compared by their bits.
inline ::testing::AssertionResult SameRecord(const FishBehaviour& a, const FishBehaviour& b) {
    auto f = [](float x, float y) { return Bits(x) == Bits(y); };
    // The fields are listed by hand: one added to the record must be added here too, or
    // differences in it pass unnoticed.
    bool same =
        a.id == b.id && f(a.speed, b.speed) && f(a.force, b.force) && f(a.acceleration, b.acceleration) &&
        f(a.turnSpeed, b.turnSpeed) && f(a.radius, b.radius) && f(a.distFromNeighbour, b.distFromNeighbour) &&
        f(a.distFromPredator, b.distFromPredator) && SameBits(a.currentPos, b.currentPos) &&
        SameBits(a.destination, b.destination) && SameBits(a.desiredVelocity, b.desiredVelocity) &&
        SameBits(a.velocity, b.velocity) && SameBits(a.targetDirection, b.targetDirection) &&
        f(a.targetDirectionMagnitude, b.targetDirectionMagnitude) && a.seek == b.seek &&
        a.outOfBounds == b.outOfBounds && a.transform == b.transform && f(a.scaredTime, b.scaredTime) &&
        SameBits(a.scarePosition, b.scarePosition) && f(a.scareRadius, b.scareRadius);
    if (same) return ::testing::AssertionSuccess();
    // Only velocity and heading are printed, so records differing just in id, say, show identical
    // numbers on both sides.
    return ::testing::AssertionFailure()
           << "records differ: velocity (" << a.velocity.x << ", " << a.velocity.y << ", " << a.velocity.z
           << ") vs (" << b.velocity.x << ", " << b.velocity.y << ", " << b.velocity.z << "), heading ("
           << a.targetDirection.x << ", " << a.targetDirection.y << ", " << a.targetDirection.z << ") vs ("
           << b.targetDirection.x << ", " << b.targetDirection.y << ", " << b.targetDirection.z << ")";
}

}  // namespace dive::test

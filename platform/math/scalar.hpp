/*
 * Free functions for clamping, blending, wrapping and easing single floats. They keep no state;
 * smoothDamp leaves its velocity with the caller, who must pass the same variable back each frame.
 * The angle functions go through deltaAngle, which rests on repeat, so they take the short way
 * across 0 and 360.
 */
#pragma once
// Scalar helpers shared by the whole game. Angles in degrees unless a name says otherwise.
#include <algorithm>
#include <cmath>

namespace dive {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Vectors no longer than this normalize to zero.
inline constexpr float kEpsilon = 1e-5f;

namespace scalar {

// Needs lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Falling ranges work too: (10, 0, 2.5) gives -7.5 / -10 = 0.75. Equal ends give 0 instead of a
// division by zero.
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
// 1 for zero and positive values, as the game's steering code expects.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never drops below 8e-6, so values near
    // zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
inline float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target avoids stepping back and forth across it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
// Wraps t into [0, length).
inline float repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // Flooring handles negative input: repeat(-30, 360) is -30 + 360 = 330. The clamp catches
    // rounding at the ends.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // For length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
    return length - std::fabs(t - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float deltaAngle(float current, float target) {
    // From 350 to 10 this is repeat(-340) = 20; from 10 to 350 it is 340, which becomes -20.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The result is not wrapped: from 350 towards 10 by 8 twice gives 358, then 366.
    return moveTowards(current, current + d, maxDelta);
}
inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
// Critically damped spring towards target; velocity is carried between calls.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float frameSeconds,
                        float maxSpeed = INFINITY) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * frameSeconds;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits speed; target is then moved to match,
    // which is why original was saved.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * frameSeconds;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the real target lands on it and drops the velocity. The division
    // needs frameSeconds above zero.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / frameSeconds;
    }
    return out;
}

}  // namespace scalar
}  // namespace dive

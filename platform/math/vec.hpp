/*
 * Plain float vectors passed by value, with the geometry the rest of the maths builds on. Lengths,
 * angles and projections reduce to dot, cross and sqrLength. Vectors too short to have a direction
 * normalize to an exact zero vector, and callers such as the quaternion builders compare against
 * Vec3{} to detect that. Interpolation and smoothing hand their scalar work to the scalar helpers.
 */
#pragma once
// Vectors in world units: x right, y up, z forward (left-handed).
#include <cmath>

#include "platform/math/scalar.hpp"

namespace dive {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrLength() const { return x * x + y * y; }
    Vec2 normalized() const {
        float l = length();
        // The threshold keeps rounding noise from turning into a confident direction, and avoids
        // dividing by zero.
        return l > kEpsilon ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * scalar::clamp01(t); }
    static Vec2 clampMagnitude(Vec2 v, float maxLength) {
        float l2 = v.sqrLength();
        // Comparing squares saves the root for vectors already short enough. (3, 4) limited to 2.5
        // has 25 > 6.25, so it is scaled by 2.5 / 5 to (1.5, 2). maxLength must not be negative,
        // because its square would hide the sign.
        if (l2 > maxLength * maxLength) return v * (maxLength / std::sqrt(l2));
        return v;
    }
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 turns into a Vec3 with z = 0 wherever one is expected.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison without a tolerance. It suits the test for the zero vector that normalized
    // returns; computed positions rarely match this way.
    constexpr bool operator==(const Vec3&) const = default;
    // An index other than 0 or 1 reads z, with no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    // Zero for vectors too short to have a direction.
    Vec3 normalized() const {
        float l = length();
        // A result is either of unit length, up to rounding, or exactly zero, so code that divides
        // by or relies on unit length must handle the zero case.
        return l > kEpsilon ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    constexpr Vec2 xy() const { return {x, y}; }
    // World z ends up in the y of the result. Converting that back through the Vec2 constructor
    // gives (x, z, 0), not the ground position it came from.
    constexpr Vec2 xz() const { return {x, z}; }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        // Swapping the operands flips the sign. right cross up is forward, and up cross forward is
        // right.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * scalar::clamp01(t); }
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    // As fmin / fmax (a NaN on one side gives the other side), written out so that they stay inline: the library
    // calls cost a call per component in loops over every vertex.
    static constexpr float minOf(float a, float b) { return (a < b || b != b) ? a : b; }
    static constexpr float maxOf(float a, float b) { return (a > b || b != b) ? a : b; }
    static Vec3 min(Vec3 a, Vec3 b) { return {minOf(a.x, b.x), minOf(a.y, b.y), minOf(a.z, b.z)}; }
    static Vec3 max(Vec3 a, Vec3 b) { return {maxOf(a.x, b.x), maxOf(a.y, b.y), maxOf(a.z, b.z)}; }
    static Vec3 clampMagnitude(Vec3 v, float maxLength) {
        float l2 = v.sqrLength();
        // Reached only when l2 is above a square, so the root is never zero here.
        if (l2 > maxLength * maxLength) return v * (maxLength / std::sqrt(l2));
        return v;
    }
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float l = d.length();
        // The second test matters for a negative maxDelta: a zero distance would pass the first
        // one and then be divided by.
        if (l <= maxDelta || l == 0.0f) return target;
        // From the origin towards (10, 0, 0) with maxDelta 3 this gives (3, 0, 0).
        return current + d / l * maxDelta;
    }
    static Vec3 project(Vec3 v, Vec3 onNormal) {
        float n2 = dot(onNormal, onNormal);
        // A normal shorter than about 1e-6 has no usable direction. The zero returned makes
        // projectOnPlane hand back v unchanged.
        if (n2 < 1e-12f) return {};
        // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) on (0, 2, 0)
        // gives 8 / 4 = 2, hence (0, 4, 0).
        return onNormal * (dot(v, onNormal) / n2);
    }
    static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }
    // The normal must be unit length, since nothing here divides by it. (1, -1, 0) against (0, 1,
    // 0) has dot -1 and becomes (1, 1, 0).
    static Vec3 reflect(Vec3 dir, Vec3 normal) { return dir - normal * (2.0f * dot(dir, normal)); }
    // Unsigned angle in degrees between two directions; 0 when either is zero.
    static float angle(Vec3 a, Vec3 b) {
        float d = std::sqrt(a.sqrLength() * b.sqrLength());
        if (d < 1e-15f) return 0.0f;
        // Rounding can take the cosine of parallel vectors just past 1, where acos gives NaN; the
        // clamp prevents that.
        return std::acos(scalar::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
    }
    static float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
        float a = angle(from, to);
        // The axis only chooses the sign, so its length does not matter. From forward to right
        // about up the cross product is up, giving +90. A zero dot, as for opposite vectors,
        // leaves the angle positive.
        return dot(axis, cross(from, to)) < 0.0f ? -a : a;
    }
    static Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float frameSeconds) {
        // Each axis is its own spring and stops at its own target, so one component may arrive
        // before the others. No speed limit is passed, which leaves the default of infinity.
        return {scalar::smoothDamp(current.x, target.x, velocity.x, smoothTime, frameSeconds),
                scalar::smoothDamp(current.y, target.y, velocity.y, smoothTime, frameSeconds),
                scalar::smoothDamp(current.z, target.z, velocity.z, smoothTime, frameSeconds)};
    }
};
inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
// The shorthand used throughout the game code.
inline Vec3 unit(Vec3 v) { return v.normalized(); }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w decides how a matrix treats the vector: 1 makes it a point that translation moves, as
    // projectPoint does, and 0 a direction that translation leaves alone.
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w without dividing by it, so a clip-space result needs its own perspective divide.
    constexpr Vec3 xyz() const { return {x, y, z}; }
    constexpr bool operator==(const Vec4&) const = default;
};

}  // namespace dive

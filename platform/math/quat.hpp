#pragma once
// Unit quaternions. Euler angles are degrees applied z, then x, then y, and read back in [0, 360).
#include "platform/math/vec.hpp"

namespace dive {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        // v + 2w(q x v) + 2 q x (q x v)
        Vec3 q{x, y, z};
        Vec3 t = Vec3::cross(q, v) * 2.0f;
        return v + t * w + Vec3::cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;

    static constexpr float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quat normalized() const;
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    static Quat inverse(const Quat& q);

    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    Vec3 eulerAngles() const;
    // Points local +z along forward with local +y as close to up as it can; identity for a zero direction.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat slerp(const Quat& a, const Quat& b, float t);
    static Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
    static Quat lerp(const Quat& a, const Quat& b, float t);
    static Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
    static float angle(const Quat& a, const Quat& b);
    // Builds the rotation whose columns are the three given orthonormal axes.
    static Quat fromAxes(Vec3 right, Vec3 up, Vec3 forward);
};

}  // namespace dive

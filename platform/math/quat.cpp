/*
 * Builds rotations from angles, axes and directions, blends between them and reads angles back.
 * Degrees are turned into half-angle radians on the way in, and degenerate input such as a zero
 * axis falls back to the identity. Since q and -q are the same rotation, the blends and angle deal
 * with the sign before they measure. Blending assumes unit inputs and renormalizes its result.
 */
#include "platform/math/quat.hpp"

#include <cmath>

namespace dive {

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::inverse(const Quat& q) {
    float n = dot(q, q);
    if (n < 1e-12f) return identity();
    // Dividing by the squared length makes this right for quaternions that are not unit too; for
    // unit ones it equals conjugate().
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    if (a == Vec3{}) return identity();
    // A quaternion holds half the turn: 90 degrees about y becomes (0, 0.707, 0, 0.707).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    // The rightmost factor acts first. eulerAngles is derived from this same order, so the two
    // must change together.
    return qy * qx * qz;
}

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 becomes 270. A tiny negative can round up to
    // exactly 360 here, which the next line takes back to 0.
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix R = Ry * Rx * Rz; the elements we need.
    float r12 = 2.0f * (q.y * q.z - q.w * q.x);
    // In this order element r12 is minus the sine of the x angle. Rounding can push it slightly
    // past 1, where asin would give NaN.
    float sx = scalar::clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        float r02 = 2.0f * (q.x * q.z + q.w * q.y);
        float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float r10 = 2.0f * (q.x * q.y + q.w * q.z);
        float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ex = std::asin(sx);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: roll and yaw are the same axis; put it all in yaw.
        float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float r20 = 2.0f * (q.x * q.z - q.w * q.y);
        // Here only a combination of y and z can be recovered: euler(90, 50, 20) reads back as
        // (90, 30, 0), the same rotation with other numbers.
        ex = sx > 0 ? kPi * 0.5f : -kPi * 0.5f;
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::fromAxes(Vec3 r, Vec3 u, Vec3 f) {
    // Matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component known to be large, so s stays away from zero.
    // The trace is 4w² - 1, so a positive one means |w| is above 0.5; otherwise the largest
    // diagonal element picks x, y or z.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f == Vec3{}) return identity();
    // The order of the operands matters: up cross forward gives right in these axes, and swapping
    // them would mirror the basis.
    Vec3 r = Vec3::cross(up, f).normalized();
    if (r == Vec3{}) {
        // Forward parallel to up: any perpendicular right will do; keep it stable.
        r = Vec3::cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::forward(), f).normalized();
        if (r == Vec3{}) r = Vec3::right();
    }
    Vec3 u = Vec3::cross(f, r);
    return fromAxes(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    if (a == Vec3{} || b == Vec3{}) return identity();
    float d = Vec3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions leave the cross product without a usable axis, so the half turn goes
    // about one perpendicular to a; the second choice covers a lying along x.
    if (d <= -1.0f + 1e-6f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product's length is the sine and 1 + d is one plus the cosine, so normalizing
    // yields the half-angle form. At 90 degrees both are 1 and become 0.707.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::slerpUnclamped(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float cosom = dot(a, b);
    // A negative dot means the two signs describe the long way round; flipping b takes the shorter
    // arc.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // Nearly equal rotations make sin(omega) close to zero, so plain weights replace the division.
    if (cosom > 0.9995f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float omega = std::acos(scalar::clamp(cosom, -1.0f, 1.0f));
        float so = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / so;
        k1 = std::sin(t * omega) / so;
    }
    return Quat{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1}.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, scalar::clamp01(t)); }

Quat Quat::lerp(const Quat& a, const Quat& bIn, float t) {
    t = scalar::clamp01(t);
    // Blends in a straight line along the short way. It meets slerp at both ends and the middle,
    // but the turning speed between them is not even.
    Quat b = dot(a, bIn) < 0.0f ? Quat{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Gives an exact zero for rotations within about 0.16 degrees, which rotateTowards tests for
    // before it divides.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(scalar::clamp(d, -1.0f, 1.0f)) * kRad2Deg;
}

Quat Quat::rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float degrees = angle(from, to);
    if (degrees == 0.0f) return to;
    // Turning 30 of 90 degrees gives t = 1/3; the cap at 1 stops the turn at the target.
    return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / degrees));
}

}  // namespace dive

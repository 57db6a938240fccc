/*
 * Keeps a box as a centre and half-sizes. Overlap tests and transforms use those two directly,
 * while growing, containment and distance go through the corners, which are worked out on each
 * call.
 */
#pragma once
// Axis-aligned boxes: mesh bounds, renderer bounds in world space, culling volumes.
#include <cmath>

#include "platform/math/mat4.hpp"

namespace dive {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size

    constexpr Bounds() = default;
    constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    void setMinMax(Vec3 lo, Vec3 hi) { *this = fromMinMax(lo, hi); }
    // The result still covers the old box, so a box meant to fit a set of points has to start on
    // one of them.
    void encapsulate(Vec3 p) { setMinMax(Vec3::min(min(), p), Vec3::max(max(), p)); }
    void encapsulate(const Bounds& b) { setMinMax(Vec3::min(min(), b.min()), Vec3::max(max(), b.max())); }
    // The amount is added to the full size: expand(2) moves each face out by 1.
    void expand(float amount) { extents += Vec3(amount, amount, amount) * 0.5f; }
    bool contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Touching counts: centres 3 apart with half-sizes 1 and 2 still intersect.
    bool intersects(const Bounds& b) const {
        return std::fabs(center.x - b.center.x) <= extents.x + b.extents.x &&
               std::fabs(center.y - b.center.y) <= extents.y + b.extents.y &&
               std::fabs(center.z - b.center.z) <= extents.z + b.extents.z;
    }
    // Zero inside; outside, the squared gaps add up, so gaps of 3 and 4 give 25. Compare it with a
    // squared reach.
    float sqrDistance(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        float d = 0;
        for (int i = 0; i < 3; ++i) {
            if (p[i] < lo[i]) d += (lo[i] - p[i]) * (lo[i] - p[i]);
            if (p[i] > hi[i]) d += (p[i] - hi[i]) * (p[i] - hi[i]);
        }
        return d;
    }
    // The box around this box carried through m (exact for the box's corners).
    Bounds transformed(const Mat4& m) const {
        Vec3 c = m.transformPoint(center);
        Vec3 e;
        for (int row = 0; row < 3; ++row)
            e[row] = std::fabs(m.m[0][row]) * extents.x + std::fabs(m.m[1][row]) * extents.y +
                     std::fabs(m.m[2][row]) * extents.z;
        // Set field by field, because the constructor takes a full size and would halve e.
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace dive

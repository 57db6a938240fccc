#pragma once
// A ray from an origin along a unit direction (camera picking; physics casts take the same shape).
#include "platform/math/vec.hpp"

namespace dive {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length, or zero for a degenerate ray
    Ray() = default;
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d.normalized()) {}
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dive

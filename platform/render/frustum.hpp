#pragma once
// View volumes as six inward-facing planes, for culling boxes.
#include "platform/render/bounds.hpp"

namespace dive {

struct Plane {
    Vec3 normal;
    float d = 0;
    float distance(Vec3 p) const { return Vec3::dot(normal, p) + d; }
};

struct Frustum {
    Plane planes[6];  // left, right, bottom, top, near, far
    // From a view-projection matrix with GL clip space (z in [-1, 1]).
    static Frustum fromMatrix(const Mat4& viewProj);
    bool intersects(const Bounds& b) const {
        for (const Plane& p : planes) {
            float r = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                      std::fabs(p.normal.z) * b.extents.z;
            if (p.distance(b.center) + r < 0.0f) return false;
        }
        return true;
    }
    enum class Overlap { Outside, Partly, Inside };
    Overlap classify(const Bounds& b) const {
        Overlap o = Overlap::Inside;
        for (const Plane& p : planes) {
            float r = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                      std::fabs(p.normal.z) * b.extents.z;
            float d = p.distance(b.center);
            if (d + r < 0.0f) return Overlap::Outside;
            if (d - r < 0.0f) o = Overlap::Partly;
        }
        return o;
    }
    bool contains(Vec3 point) const {
        for (const Plane& p : planes)
            if (p.distance(point) < 0.0f) return false;
        return true;
    }
};

}  // namespace dive

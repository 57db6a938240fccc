// Exact distances to the convex shapes we build; the queries use them to skip colliders a cast starts inside
// of.
#include <algorithm>

#include "platform/physics/internal/physics_world.hpp"

namespace dive::physics_detail {

// Works in the shape's own space and returns 0 for a point inside or on the surface. Shape types
// without a case, such as terrain and meshes, report a huge distance and so never count as
// containing the point.
float distanceToConvex(const btCollisionShape& shape, const btTransform& shapeWorld, const btVector3& p) {
    btVector3 q = shapeWorld.invXform(p);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // An axis on which the point lies within the box adds nothing, leaving the distance to
            // the nearest face, edge or corner.
            btVector3 out(std::max(btFabs(q.x()) - h.x(), btScalar(0)),
                          std::max(btFabs(q.y()) - h.y(), btScalar(0)),
                          std::max(btFabs(q.z()) - h.z(), btScalar(0)));
            return float(out.length());
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            return float(std::max(q.length() - r, btScalar(0)));
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& cap = static_cast<const btCapsuleShape&>(shape);
            int up = cap.getUpAxis();
            btScalar half = cap.getHalfHeight();
            btVector3 onAxis(0, 0, 0);
            // Nearest point on the core segment: with half 0.5 and radius 0.5, a point 2 up the
            // axis is 1.5 from it, so 1 from the surface.
            onAxis[up] = std::clamp(q[up], -half, half);
            return float(std::max((q - onAxis).length() - cap.getRadius(), btScalar(0)));
        }
        default:
            return BT_LARGE_FLOAT;
    }
}

}  // namespace dive::physics_detail

/*
 * Holds a sphere's unscaled centre and radius for the physics world, reporting a shape change only
 * when a value really differs.
 */
#include "platform/physics/sphere_collider.hpp"

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(SphereCollider);

void SphereCollider::setCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

ShapeDesc SphereCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

void SphereCollider::visit(Fields& f) {
    Collider::visit(f);
    Vec3 c = center_;
    float r = radius_;
    f("center", center_);
    f("radius", radius_);
    // The visitor may have written the fields; comparing with the earlier values keeps a read-only
    // visit from forcing a rebuild.
    if (!(c == center_) || r != radius_) shapeChanged();
}

}  // namespace dive

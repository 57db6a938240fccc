/*
 * Holds a box's centre and size and hands them out as a ShapeDesc; setters and visit report a
 * change only when a value really differs.
 */
#include "platform/physics/box_collider.hpp"

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(BoxCollider);

void BoxCollider::setCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    if (s == size_) return;
    size_ = s;
    shapeChanged();
}

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

void BoxCollider::visit(Fields& f) {
    Collider::visit(f);
    // Fields may write straight into the members, bypassing the setters, so old values are kept
    // for comparison.
    Vec3 c = center_, s = size_;
    f("center", center_);
    f("size", size_);
    if (!(c == center_) || !(s == size_)) shapeChanged();
}

}  // namespace dive

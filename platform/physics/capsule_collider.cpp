/*
 * Describes a capsule by centre, radius, height and axis. Each setter ignores an equal value and
 * otherwise stores it and calls shapeChanged, while shapeDesc builds its description afresh from
 * the current members.
 */
#include "platform/physics/capsule_collider.hpp"

#include <array>

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(CapsuleCollider);

namespace {
// Kept in the order of the Direction values 0, 1 and 2.
constexpr std::array<const char*, 3> kDirectionNames{"x", "y", "z"};
}

// The swimmer sets the same values every step while standing; only real changes rebuild the shape.
void CapsuleCollider::setCenter(Vec3 c) {
    if (c == center_) return;
    center_ = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    if (r == radius_) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (h == height_) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(Direction d) {
    if (d == direction_) return;
    direction_ = d;
    shapeChanged();
}

ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    // X, Y and Z become axis 0, 1 and 2, so renumbering the enum would change the shape.
    d.axis = static_cast<int>(direction_);
    return d;
}

void CapsuleCollider::visit(Fields& f) {
    Collider::visit(f);
    Vec3 c = center_;
    float r = radius_, h = height_;
    Direction dir = direction_;
    f("center", center_);
    f("radius", radius_);
    f("height", height_);
    f.enumField("direction", direction_, kDirectionNames);
    // One report covers all four fields, however many the visit changed.
    if (!(c == center_) || r != radius_ || h != height_ || dir != direction_) shapeChanged();
}

}  // namespace dive

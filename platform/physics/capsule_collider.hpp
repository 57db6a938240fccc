#pragma once
// A capsule: a cylinder with half-sphere caps, `height` tall overall (caps included) along its direction
// axis. All of it may change at run time (the swimmer shrinks it to crouch and reshapes it in water).
#include "platform/physics/collider.hpp"

namespace dive {

class CapsuleCollider final : public Collider {
public:
    enum class Direction { X = 0, Y = 1, Z = 2 };

    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Direction direction() const { return direction_; }
    void setDirection(Direction d);

    ShapeDesc shapeDesc() const override;
    void visit(Fields& f) override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Direction direction_ = Direction::Y;
};

}  // namespace dive

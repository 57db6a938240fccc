#pragma once
// A sphere in the object's local space; scaled by the largest axis of the object's scale.
#include "platform/physics/collider.hpp"

namespace dive {

class SphereCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float radius() const { return radius_; }
    void setRadius(float r);

    ShapeDesc shapeDesc() const override;
    void visit(Fields& f) override;

private:
    Vec3 center_;
    float radius_ = 0.5f;
};

}  // namespace dive

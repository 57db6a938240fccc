#pragma once
// An axis-aligned box in the object's local space.
#include "platform/physics/collider.hpp"

namespace dive {

class BoxCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

    ShapeDesc shapeDesc() const override;
    void visit(Fields& f) override;

private:
    Vec3 center_;
    Vec3 size_ = Vec3::one();
};

}  // namespace dive

#pragma once
// The base of every collider. A collider on an object with a PhysicsBody (or below one) is part of that
// body's shape; one without a body is static. A trigger collider touches nothing; it reports
// triggerEnter/Stay/Exit to the components of both objects (and of the bodies they belong to) after each
// physics step.
#include <optional>
#include <string>
#include <string_view>

#include "platform/physics/shape_desc.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class PhysicsBody;
namespace physics_detail {
struct ColliderEntry;
class PhysicsWorld;
}  // namespace physics_detail

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    // The body this collider moves with, if any (the nearest one on its object or above).
    PhysicsBody* attachedBody() const;
    // The collider's object's tag and layer.
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;
    int layer() const;

    // The shape to build, read by the physics world whenever the collider reports a change.
    virtual ShapeDesc shapeDesc() const = 0;
    // The box round the collider in world space, as queries see it (one in a body's compound: the whole body's);
    // none while it is not in the physics world.
    struct Box {
        Vec3 min, max;
    };
    std::optional<Box> worldBox() const;

    void created() override;
    void destroyed() override;
    void visit(Fields& f) override;

protected:
    // Subclasses call this after any change of their shape's parameters.
    void shapeChanged();

private:
    friend class physics_detail::PhysicsWorld;
    bool isTrigger_ = false;
    physics_detail::ColliderEntry* entry_ = nullptr;
    bool gone_ = false;
};

}  // namespace dive

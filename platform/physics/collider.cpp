#include "platform/physics/collider.hpp"

#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

using physics_detail::PhysicsWorld;

Collider::Collider() {
    PhysicsWorld::get().noteConstructed(this);
}

Collider::~Collider() {
    PhysicsWorld::get().unregisterCollider(*this);
}

void Collider::created() {
    PhysicsWorld::get().registerCollider(*this);
}

void Collider::destroyed() {
    gone_ = true;
    PhysicsWorld::get().colliderDestroyed(*this);
}

void Collider::setTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::shapeChanged() {
    PhysicsWorld::get().shapeChanged(*this);
}

PhysicsBody* Collider::attachedBody() const {
    PhysicsWorld::get().prepareQuery();
    if (entry_ && entry_->active) return entry_->body ? entry_->body->body : nullptr;
    return objectPtr() ? object().getComponentInAncestors<PhysicsBody>() : nullptr;
}

const std::string& Collider::tag() const {
    return object().tag();
}
bool Collider::compareTag(std::string_view t) const {
    return object().compareTag(t);
}
int Collider::layer() const {
    return object().layer();
}

void Collider::visit(Fields& f) {
    bool was = isTrigger_;
    f("isTrigger", isTrigger_);
    if (was != isTrigger_) shapeChanged();
}

}  // namespace dive

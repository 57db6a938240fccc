/*
 * Links a collider component to the physics world, which is told of its construction, creation,
 * shape changes, destruction and final destructor. Queries about its box or body call prepareQuery
 * first and then read the entry held for it.
 */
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

std::optional<Collider::Box> Collider::worldBox() const {
    PhysicsWorld::get().prepareQuery();
    if (!entry_ || !entry_->active || !enabledAndActive()) return std::nullopt;
    const btCollisionObject* o = entry_->object.get();
    // A collider merged into a compound may have no collision object of its own; the body's rigid
    // object stands in, so the box spans the whole body.
    if (!o && entry_->inCompound && entry_->body) o = entry_->body->rigid.get();
    if (!o || !o->getCollisionShape()) return std::nullopt;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    return Box{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}};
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
    // Without an active entry the answer comes from the object hierarchy instead, and a collider
    // with no object yields null.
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
    // Turning into a trigger or back goes through the same path as a change of shape.
    if (was != isTrigger_) shapeChanged();
}

}  // namespace dive

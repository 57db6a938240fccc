#include "platform/physics/internal/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::physics_detail {
namespace {

constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

// Broadphase pairs the solver should look at: layers that collide, something that moves on its own, no
// triggers (they are looked up by their own pass after each step).
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
            ob->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
            return false;
        return !(oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject());
    }
};

// Inside compounds each child keeps its own layer: Bullet asks before testing a child against another shape.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
    auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
    if (!ea || !eb) return true;
    return PhysicsWorld::get().layersCollide(ea->layer, eb->layer);
}

template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

std::string describe(const Collider& c) {
    return concat(c.typeName(), " on '", c.objectPtr() ? c.object().path() : std::string("?"), "'");
}
std::string describe(const PhysicsBody& b) {
    return concat("PhysicsBody on '", b.objectPtr() ? b.object().path() : std::string("?"), "'");
}

float bulletDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    // Bullet scales velocity by (1 - d)^dt each step.
    return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
}

PhysicsWorld& PhysicsWorld::get() {
    // Never destroyed: components may unregister from their destructors while the process exits.
    static PhysicsWorld* w = new PhysicsWorld();
    return *w;
}

PhysicsWorld::PhysicsWorld() {
    resetSettings();
}

void PhysicsWorld::createWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dyn_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
    dyn_->setGravity(toBt(gravity_));
    // Static things are moved (and their bounds updated) by us when their objects move.
    dyn_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<LayerFilter>();
    dyn_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
}

btDiscreteDynamicsWorld& PhysicsWorld::dyn() {
    if (!dyn_) createWorld();
    return *dyn_;
}

void PhysicsWorld::destroyWorldIfEmpty() {
    if (!colliders_.empty() || !bodies_.empty() || !dyn_) return;
    dyn_.reset();
    filter_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    pairs_.clear();
}

bool PhysicsWorld::worldBounds(btVector3& lo, btVector3& hi) const {
    if (!dyn_ || dyn_->getNumCollisionObjects() == 0) return false;
    broadphase_->getBroadphaseAabb(lo, hi);
    return lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z();
}

// ---- settings ----

void PhysicsWorld::resetSettings() {
    gravity_ = kDefaultGravity;
    for (auto& r : rows_) r = 0xFFFFFFFFu;
    if (dyn_) {
        dyn_->setGravity(toBt(gravity_));
        for (auto& b : bodies_) applyLiveSettings(*b);
        filtersDirty_ = true;
    }
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        logError("Physics gravity must be finite; got (", g.x, ", ", g.y, ", ", g.z, ")");
        return;
    }
    gravity_ = g;
    if (!dyn_) return;
    dyn_->setGravity(toBt(g));
    for (auto& b : bodies_) applyLiveSettings(*b);
}

void PhysicsWorld::setLayerRow(int layer, uint32_t row) {
    for (int other = 0; other < 32; ++other) setLayersCollide(layer, other, (row >> other) & 1u);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    uint32_t ra = rows_[a], rb = rows_[b];
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
    if (ra != rows_[a] || rb != rows_[b]) filtersDirty_ = true;
}

// ---- registration ----

ColliderEntry* PhysicsWorld::entryOf(const Collider& c) {
    return c.entry_;
}

void PhysicsWorld::noteConstructed(Collider* c) {
    pendingColliders_.emplace_back(c);
}
void PhysicsWorld::noteConstructed(PhysicsBody* b) {
    pendingBodies_.emplace_back(b);
}

void PhysicsWorld::adoptPending() {
    // A scene or clone still being created may already be queried: take what is in the world and active now.
    // Everything else registers from its created().
    auto bodies = std::move(pendingBodies_);
    pendingBodies_.clear();
    for (auto& r : bodies)
        if (PhysicsBody* b = r.get(); b && b->objectPtr() && b->object().activeInTree())
            registerBody(*b);
    auto colliders = std::move(pendingColliders_);
    pendingColliders_.clear();
    for (auto& r : colliders)
        if (Collider* c = r.get(); c && c->objectPtr() && c->object().activeInTree())
            registerCollider(*c);
}

void PhysicsWorld::queue(ColliderEntry& e) {
    if (e.queued) return;
    e.queued = true;
    dirtyColliders_.push_back(&e);
}

void PhysicsWorld::queue(BodyEntry& b) {
    if (b.queued) return;
    b.queued = true;
    dirtyBodies_.push_back(&b);
}

void PhysicsWorld::queueSubtree(SceneObject& o) {
    for (Collider* c : o.getComponentsInTree<Collider>(true))
        if (c->entry_) queue(*c->entry_);
}

ColliderEntry* PhysicsWorld::registerCollider(Collider& c) {
    // A collider that has had its destroyed() stays out, whatever is asked of it on its way out.
    if (c.entry_ || c.gone_ || !c.objectPtr()) return c.entry_;
    auto e = std::make_unique<ColliderEntry>();
    e->serial = nextSerial_++;
    e->collider = &c;
    e->ref.reset(&c);
    e->index = colliders_.size();
    c.entry_ = e.get();
    queue(*e);
    colliders_.push_back(std::move(e));
    return c.entry_;
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    // The others stay where they are while this one goes: they hear that it left; it hears nothing.
    std::vector<Pair> lost;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == e->serial || it->first.second == e->serial) {
            lost.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pair& p : lost) {
        Ref<Collider> other = p.a.get() == &c ? p.b : p.a;
        dispatchTriggerExit(other, c);
    }
    unregisterCollider(c);
}

void PhysicsWorld::unregisterCollider(Collider& c) {
    ColliderEntry* e = c.entry_;
    if (!e) return;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == e->serial || it->first.second == e->serial)
            it = pairs_.erase(it);
        else
            ++it;
    }
    if (e->active) detach(*e);
    if (e->queued) eraseValue(dirtyColliders_, e);
    c.entry_ = nullptr;
    size_t i = e->index;
    if (i + 1 != colliders_.size()) {
        colliders_[i] = std::move(colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
}

BodyEntry* PhysicsWorld::registerBody(PhysicsBody& pb) {
    if (pb.entry_ || pb.gone_ || !pb.objectPtr()) return pb.entry_;
    auto b = std::make_unique<BodyEntry>();
    b->serial = nextSerial_++;
    b->body = &pb;
    b->ref.reset(&pb);
    b->index = bodies_.size();
    pb.entry_ = b.get();
    queue(*b);
    bodies_.push_back(std::move(b));
    queueSubtree(pb.object());
    return pb.entry_;
}

void PhysicsWorld::unregisterBody(PhysicsBody& pb) {
    BodyEntry* b = pb.entry_;
    if (!b) return;
    if (b->rigid && b->active) dyn_->removeRigidBody(b->rigid.get());
    b->active = false;
    // Its colliders become static (or join a body further up) at the next flush.
    for (ColliderEntry* c : b->children) {
        c->inCompound = false;
        c->active = false;
        c->body = nullptr;
        queue(*c);
    }
    for (ColliderEntry* t : b->riders) {
        t->body = nullptr;
        queue(*t);
    }
    if (b->queued) eraseValue(dirtyBodies_, b);
    pb.entry_ = nullptr;
    size_t i = b->index;
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

void PhysicsWorld::shapeChanged(Collider& c) {
    if (!c.entry_) return;
    c.entry_->shapeDirty = true;
    queue(*c.entry_);
}

void PhysicsWorld::bodyChanged(PhysicsBody& pb) {
    if (pb.entry_) queue(*pb.entry_);
}

void PhysicsWorld::bodySettingsChanged(PhysicsBody& pb) {
    if (pb.entry_ && pb.entry_->rigid) applyLiveSettings(*pb.entry_);
}

BodyEntry* PhysicsWorld::liveBody(const PhysicsBody& cpb) {
    auto& pb = const_cast<PhysicsBody&>(cpb);
    if (!pb.entry_ && pb.objectPtr() && pb.object().activeInTree()) registerBody(pb);
    prepareQuery();
    BodyEntry* b = pb.entry_;
    return b && b->active && b->rigid ? b : nullptr;
}

// ---- flush ----

void PhysicsWorld::flush() {
    if (!dyn_) createWorld();
    adoptPending();
    if (filtersDirty_) refilterAll();
    // Colliders first (they decide which compounds change), then the bodies. Resolving a collider may
    // register a body found above it, which queues the colliders below that body.
    while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
        while (!dirtyColliders_.empty()) {
            auto batch = std::move(dirtyColliders_);
            dirtyColliders_.clear();
            for (ColliderEntry* e : batch) {
                e->queued = false;
                refreshCollider(*e);
            }
        }
        auto batch = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (BodyEntry* b : batch) {
            b->queued = false;
            rebuildBody(*b);
        }
    }
}

void PhysicsWorld::sceneUnloaded() {
    // The unload destroyed the scene's colliders and bodies; forget what was only waiting for them.
    std::erase_if(pendingColliders_, [](const Ref<Collider>& r) { return !r; });
    std::erase_if(pendingBodies_, [](const Ref<PhysicsBody>& r) { return !r; });
}

void PhysicsWorld::shutdown() {
    resetSettings();
    sceneUnloaded();
    destroyWorldIfEmpty();
}

}  // namespace dive::physics_detail

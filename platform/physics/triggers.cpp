// Trigger contacts. After each step every trigger looks up what overlaps it (broadphase, then an exact shape
// test), the result is compared with the previous step's, and the callbacks go out: exits, then enters, then
// stays, pairs in the order they were made, the trigger's side of a pair first. Nothing is called from inside
// Bullet, and every receiver is checked to be alive right before its call.
#include <algorithm>

#include "platform/physics/collider.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::physics_detail {
namespace {

enum class TriggerEvent { Enter, Stay, Exit };

struct Candidates final : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// The colliders of the other object whose shapes really overlap the trigger's.
struct Touching final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::vector<ColliderEntry*> hits;
    explicit Touching(const btCollisionObject* s) : self(s) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        const btCollisionObject* o = other->getCollisionObject();
        ColliderEntry* e = nullptr;
        if (o->getUserIndex() == kBodyObject)
            e = static_cast<ColliderEntry*>(
                other->getCollisionShape()->getUserPointer());  // the compound's child
        else
            e = static_cast<ColliderEntry*>(o->getUserPointer());
        if (e && std::find(hits.begin(), hits.end(), e) == hits.end()) hits.push_back(e);
        return 0;
    }
};

bool goingAway(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}

bool simulated(const Collider* c) {
    return c && c->objectPtr() && c->enabledAndActive();
}

// Everyone on the collider's object hears of it, and so does the body's object when the collider is part of a
// body further up. Disabled components hear too: a component switched on later still knows what it is inside.
void send(TriggerEvent ev, const Ref<Collider>& self, const Ref<Collider>& other, ColliderEntry* selfEntry) {
    Collider* s = self.get();
    if (!s || !other) return;
    std::vector<Ref<Component>> to;
    SceneObject& own = s->object();
    for (Component* c : own.getComponents<Component>()) to.emplace_back(c);
    if (selfEntry && selfEntry->body && selfEntry->body->body->objectPtr() != &own)
        for (Component* c : selfEntry->body->body->object().getComponents<Component>()) to.emplace_back(c);
    for (auto& r : to) {
        Component* comp = r.get();
        if (!comp || comp->destroyPending()) continue;
        Collider* o = other.get();
        if (!o || !self) return;  // an earlier receiver removed one of the two
        // ...or asked for its removal, which waits to the end of the step; its exit still reaches the side that stays.
        if (ev != TriggerEvent::Exit &&
            (o->destroyPending() || s->destroyPending() || goingAway(o->object()) || goingAway(*s->objectPtr())))
            return;
        const SceneObject& where = comp->object();
        if (!where.activeInTree() || goingAway(where)) continue;
        switch (ev) {
            case TriggerEvent::Enter:
                comp->triggerEnter(*o);
                break;
            case TriggerEvent::Stay:
                comp->triggerStay(*o);
                break;
            case TriggerEvent::Exit:
                comp->triggerExit(*o);
                break;
        }
    }
}

ColliderEntry* entryOfRef(const Ref<Collider>& r) {
    Collider* c = r.get();
    return c ? PhysicsWorld::entryOf(*c) : nullptr;
}

}  // namespace

void dispatchTriggerExit(const Ref<Collider>& self, Collider& other) {
    ColliderEntry* e = entryOfRef(self);
    if (!e || !e->active) return;
    send(TriggerEvent::Exit, self, Ref<Collider>(&other), e);
}

void PhysicsWorld::collectOverlaps(std::vector<Pair>& out) {
    Candidates cand;
    auto add = [&out](ColliderEntry& a, ColliderEntry& b) {
        Pair p;
        p.lo = std::min(a.serial, b.serial);
        p.hi = std::max(a.serial, b.serial);
        p.a = a.ref;
        p.b = b.ref;
        out.push_back(p);
    };
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderEntry& t = *colliders_[i];
        if (!t.active || !t.trigger || !t.object) continue;
        btVector3 lo, hi;
        t.shape->getAabb(t.object->getWorldTransform(), lo, hi);
        cand.found.clear();
        if (t.body) {
            broadphase_->aabbTest(lo, hi, cand);
        } else {
            // A static volume (the sea, a cave mouth) can only meet bodies and what rides on them: no need to
            // walk the thousands of static things it covers.
            for (auto& b : bodies_) {
                if (!b->active) continue;
                const btBroadphaseProxy* p = b->rigid->getBroadphaseHandle();
                if (p && TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax))
                    cand.found.push_back(b->rigid.get());
                for (ColliderEntry* r : b->riders) {
                    const btBroadphaseProxy* rp = r->object ? r->object->getBroadphaseHandle() : nullptr;
                    if (rp && TestAabbAgainstAabb2(lo, hi, rp->m_aabbMin, rp->m_aabbMax))
                        cand.found.push_back(r->object.get());
                }
            }
        }
        for (btCollisionObject* o : cand.found) {
            if (o == t.object.get()) continue;
            if (o->getUserIndex() == kColliderObject) {
                ColliderEntry& other = *static_cast<ColliderEntry*>(o->getUserPointer());
                if (!other.active) continue;
                if (other.trigger && other.serial < t.serial)
                    continue;                          // the other trigger's pass takes the pair
                if (!t.body && !other.body) continue;  // two things that never move by physics
                if (t.body && t.body == other.body) continue;
                if (!layersCollide(t.layer, other.layer)) continue;
                Touching touch(t.object.get());
                dyn_->contactPairTest(t.object.get(), o, touch);
                if (!touch.hits.empty()) add(t, other);
            } else if (o->getUserIndex() == kBodyObject) {
                BodyEntry& b = *static_cast<BodyEntry*>(o->getUserPointer());
                if (&b == t.body || b.children.empty()) continue;
                Touching touch(t.object.get());
                dyn_->contactPairTest(t.object.get(), o, touch);
                for (ColliderEntry* c : touch.hits)
                    if (c->active && c->inCompound && layersCollide(t.layer, c->layer)) add(t, *c);
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Pair& x, const Pair& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; }),
              out.end());
}

void PhysicsWorld::dispatchTriggers() {
    std::vector<Pair> now;
    collectOverlaps(now);
    std::vector<Pair> exits, enters, stays;
    auto old = pairs_.begin();
    for (const Pair& p : now) {
        PairKey k{p.lo, p.hi};
        while (old != pairs_.end() && old->first < k) exits.push_back((old++)->second);
        if (old != pairs_.end() && old->first == k) {
            stays.push_back(p);
            ++old;
        } else {
            enters.push_back(p);
        }
    }
    for (; old != pairs_.end(); ++old) exits.push_back(old->second);
    // The new state is in place before any callback runs, so callbacks that remove colliders see it.
    pairs_.clear();
    for (const Pair& p : now) pairs_.emplace(PairKey{p.lo, p.hi}, p);

    // Leaving one volume and entering the next in the same step ends up in the next.
    for (const Pair& p : exits) {
        // A side that was switched off (or whose object went inactive) gets no exit of its own.
        if (simulated(p.a.get())) send(TriggerEvent::Exit, p.a, p.b, entryOfRef(p.a));
        if (simulated(p.b.get())) send(TriggerEvent::Exit, p.b, p.a, entryOfRef(p.b));
    }
    for (const Pair& p : enters) {
        // Switched off by an earlier callback: it never entered, so it will not exit either.
        if (!simulated(p.a.get()) || !simulated(p.b.get())) {
            pairs_.erase(PairKey{p.lo, p.hi});
            continue;
        }
        send(TriggerEvent::Enter, p.a, p.b, entryOfRef(p.a));
        send(TriggerEvent::Enter, p.b, p.a, entryOfRef(p.b));
    }
    for (const Pair& p : stays) {
        if (!simulated(p.a.get()) || !simulated(p.b.get())) continue;
        send(TriggerEvent::Stay, p.a, p.b, entryOfRef(p.a));
        send(TriggerEvent::Stay, p.b, p.a, entryOfRef(p.b));
    }
}

}  // namespace dive::physics_detail

// Ray, ray-all and sphere casts against the Bullet world.
#include <algorithm>
#include <cmath>

#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::Physics {
namespace {

using physics_detail::ColliderEntry;
using physics_detail::kBodyObject;
using physics_detail::kColliderObject;
using physics_detail::PhysicsWorld;
using physics_detail::toBt;

struct Found {
    ColliderEntry* entry = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;
};

bool finiteVec(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Casts need an end point: stop where the cast leaves the box around everything in the world (grown by the
// sphere's radius); a cast that never meets the box finds nothing.
bool castLength(const PhysicsWorld& w, Vec3 origin, Vec3 dir, float maxDistance, float pad, float& length) {
    btVector3 lo, hi;
    if (!w.worldBounds(lo, hi)) return false;
    float enter = 0.0f, leave = maxDistance;
    for (int a = 0; a < 3; ++a) {
        float o = origin[a], d = dir[a], l = float(lo[a]) - pad - 0.5f, h = float(hi[a]) + pad + 0.5f;
        if (std::fabs(d) < 1e-12f) {
            if (o < l || o > h) return false;
            continue;
        }
        float t0 = (l - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave) return false;
    length = leave;
    return length > 0.0f;
}

// Common checks of a query: direction, distance and numbers that make sense.
bool validCast(const char* what, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unitDir) {
    if (!finiteVec(origin) || !finiteVec(direction) || std::isnan(maxDistance)) {
        logError("Physics::", what, ": origin, direction and distance must be numbers; got origin (",
                 origin.x, ", ", origin.y, ", ", origin.z, "), direction (", direction.x, ", ", direction.y,
                 ", ", direction.z, "), distance ", maxDistance);
        return false;
    }
    unitDir = direction.normalized();
    return maxDistance > 0.0f && unitDir != Vec3{};
}

// Layers, triggers, and convex colliders the cast starts inside of (a cheap exact test here saves Bullet a
// full cast that would only be thrown away: the coral field's rays all start inside the water volume).
bool passesFilter(const btBroadphaseProxy* p, int mask, bool triggers, const btVector3& from,
                  btScalar inside) {
    if (!(p->m_collisionFilterGroup & mask)) return false;
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() != kColliderObject) return true;
    auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
    if (!triggers && e->trigger) return false;
    // Switched off since the last step: gone for queries at once.
    if (!e->collider->enabledAndActive()) return false;
    if (e->concave) return true;
    return physics_detail::distanceToConvex(*e->shape, o->getWorldTransform(), from) > inside;
}

// The collider behind a Bullet hit, or null when the query must not see it.
ColliderEntry* accept(const PhysicsWorld& w, const btCollisionObject* o,
                      const btCollisionWorld::LocalShapeInfo* info, int mask, int& triangle) {
    int part = info ? info->m_triangleIndex : -1;
    ColliderEntry* e = w.colliderOf(o, o->getUserIndex() == kBodyObject ? part : -1);
    if (!e || !(layerBit(e->layer) & mask) || !e->collider->enabledAndActive()) return nullptr;
    triangle = e->concave ? part : -1;
    return e;
}

class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld& w, btVector3 from, btVector3 dir, int mask, bool triggers, bool all)
        : world_(w), from_(from), dir_(dir), mask_(mask), triggers_(triggers), all_(all) {
        // Triangles come with their own normals so the front can be told per collider; convex shapes use the
        // accurate cast.
        m_flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        return passesFilter(p, mask_, triggers_, from_, 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        int triangle = -1;
        ColliderEntry* e = accept(world_, r.m_collisionObject, r.m_localShapeInfo, mask_, triangle);
        if (!e) return m_closestHitFraction;
        // A ray that starts inside a convex collider does not see it (a probe from inside the diver's
        // capsule). Colliders of their own were sorted out before the cast; children of bodies are checked
        // here.
        if (e->inCompound &&
            physics_detail::distanceToConvex(*e->shape, world_.shapeWorldTransform(*e), from_) <= btScalar(0))
            return m_closestHitFraction;
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (e->concave) {
            // Meshes and terrain are one-sided: a ray from behind a triangle passes through.
            if (e->facesDown) n = -n;
            if (n.dot(dir_) >= 0) return m_closestHitFraction;
        }
        Found f{e, r.m_hitFraction, n.safeNormalize(), btVector3(0, 0, 0), triangle};
        if (all_) {
            auto it = std::find_if(hits.begin(), hits.end(), [e](const Found& h) { return h.entry == e; });
            if (it == hits.end())
                hits.push_back(f);
            else if (f.fraction < it->fraction)
                *it = f;
            // Inside one mesh, only nearer triangles matter from here on.
            return e->concave ? r.m_hitFraction : m_closestHitFraction;
        }
        if (f.fraction < best.fraction || !best.entry) {
            best = f;
            m_closestHitFraction = f.fraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }

    Found best;
    std::vector<Found> hits;

private:
    const PhysicsWorld& world_;
    btVector3 from_;
    btVector3 dir_;
    int mask_;
    bool triggers_;
    bool all_;
};

class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const PhysicsWorld& w, btVector3 from, btScalar radius, int mask, bool triggers)
        : world_(w), from_(from), radius_(radius), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return passesFilter(p, mask_, triggers_, from_, radius_ - btScalar(1e-4));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int triangle = -1;
        ColliderEntry* e = accept(world_, r.m_hitCollisionObject, r.m_localShapeInfo, mask_, triangle);
        if (!e) return m_closestHitFraction;
        // A sphere that starts overlapping a collider does not report it.
        if (e->inCompound) {
            btScalar d = physics_detail::distanceToConvex(*e->shape, world_.shapeWorldTransform(*e), from_);
            if (d < radius_ - btScalar(1e-4)) return m_closestHitFraction;
        } else if (r.m_hitFraction <= btScalar(1e-6)) {
            return m_closestHitFraction;
        }
        if (r.m_hitFraction >= m_closestHitFraction && best.entry) return m_closestHitFraction;
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        best = Found{e, r.m_hitFraction, n.safeNormalize(), r.m_hitPointLocal, triangle};
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

    Found best;

private:
    const PhysicsWorld& world_;
    btVector3 from_;
    btScalar radius_;
    int mask_;
    bool triggers_;
};

RaycastHit toHit(const Found& f, Vec3 point, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = physics_detail::fromBt(f.normal);
    h.distance = distance;
    Collider* c = f.entry->collider;
    h.collider.reset(c);
    h.object.reset(&c->object());
    if (f.entry->body) h.body.reset(f.entry->body->body);
    h.triangleIndex = f.triangle;
    return h;
}

}  // namespace

std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                  QueryTriggers triggers) {
    Vec3 dir;
    if (!validCast("Raycast", origin, direction, maxDistance, dir)) return std::nullopt;
    PhysicsWorld& w = PhysicsWorld::get();
    w.prepareQuery();
    float length = 0;
    if (!castLength(w, origin, dir, maxDistance, 0.0f, length)) return std::nullopt;
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCollector cb(w, from, toBt(dir), layerMask, triggers == QueryTriggers::Collide, false);
    w.dyn().rayTest(from, to, cb);
    if (!cb.best.entry) return std::nullopt;
    float distance = float(cb.best.fraction) * length;
    return toHit(cb.best, origin + dir * distance, distance);
}

RaycastRegion::RaycastRegion(Vec3 lo, Vec3 hi, int layerMask, QueryTriggers triggers)
    : lo_(lo), hi_(hi), mask_(layerMask), triggers_(triggers) {
    if (!finiteVec(lo) || !finiteVec(hi) || !(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return;
    PhysicsWorld& w = PhysicsWorld::get();
    w.prepareQuery();
    struct Gather final : btBroadphaseAabbCallback {
        std::vector<const void*>* out;
        int mask;
        bool process(const btBroadphaseProxy* p) override {
            // Layers are fixed for the pass; enabled flags and triggers are checked per ray, as raycast() does.
            if (p->m_collisionFilterGroup & mask) out->push_back(p->m_clientObject);
            return true;
        }
    } gather;
    gather.out = &candidates_;
    gather.mask = layerMask;
    w.dyn().getBroadphase()->aabbTest(toBt(lo), toBt(hi), gather);
    // Past a few dozen colliders the world's tree is the quicker way to sort them.
    constexpr size_t kMostCandidates = 48;
    valid_ = candidates_.size() <= kMostCandidates;
    if (!valid_) candidates_.clear();
}

std::optional<RaycastHit> RaycastRegion::raycast(Vec3 origin, Vec3 direction, float maxDistance) const {
    Vec3 dir;
    if (!validCast("Raycast", origin, direction, maxDistance, dir)) return std::nullopt;
    PhysicsWorld& w = PhysicsWorld::get();
    float length = 0;
    if (!castLength(w, origin, dir, maxDistance, 0.0f, length)) return std::nullopt;
    const Vec3 end = origin + dir * length;
    const Vec3 segLo = Vec3::min(origin, end), segHi = Vec3::max(origin, end);
    // Outside the box the candidates may miss a collider: the whole world answers.
    if (!valid_ || segLo.x < lo_.x || segLo.y < lo_.y || segLo.z < lo_.z || segHi.x > hi_.x || segHi.y > hi_.y ||
        segHi.z > hi_.z)
        return Physics::raycast(origin, direction, maxDistance, mask_, triggers_);
    const btVector3 from = toBt(origin), to = toBt(end), sLo = toBt(segLo), sHi = toBt(segHi);
    RayCollector cb(w, from, toBt(dir), mask_, triggers_ == QueryTriggers::Collide, false);
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    // As the broadphase's ray test does, collider by collider: the box test first, then the filter and the shape.
    // The candidates' boxes are tested against the segment's box, a superset of what the ray itself meets.
    for (const void* c : candidates_) {
        auto* o = static_cast<btCollisionObject*>(const_cast<void*>(c));
        btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p || !TestAabbAgainstAabb2(sLo, sHi, p->m_aabbMin, p->m_aabbMax)) continue;
        if (cb.m_closestHitFraction == btScalar(0)) break;
        if (!cb.needsCollision(p)) continue;
        btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
    if (!cb.best.entry) return std::nullopt;
    float distance = float(cb.best.fraction) * length;
    return toHit(cb.best, origin + dir * distance, distance);
}

std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                   QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    Vec3 dir;
    if (!validCast("RaycastAll", origin, direction, maxDistance, dir)) return out;
    PhysicsWorld& w = PhysicsWorld::get();
    w.prepareQuery();
    float length = 0;
    if (!castLength(w, origin, dir, maxDistance, 0.0f, length)) return out;
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    RayCollector cb(w, from, toBt(dir), layerMask, triggers == QueryTriggers::Collide, true);
    w.dyn().rayTest(from, to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const Found& a, const Found& b) { return a.fraction < b.fraction; });
    out.reserve(cb.hits.size());
    for (const Found& f : cb.hits) {
        float distance = float(f.fraction) * length;
        out.push_back(toHit(f, origin + dir * distance, distance));
    }
    return out;
}

std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     int layerMask, QueryTriggers triggers) {
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        logError("Physics::SphereCast: the radius must be a finite number of at least 0; got ", radius);
        return std::nullopt;
    }
    if (radius == 0.0f) return raycast(origin, direction, maxDistance, layerMask, triggers);
    Vec3 dir;
    if (!validCast("SphereCast", origin, direction, maxDistance, dir)) return std::nullopt;
    PhysicsWorld& w = PhysicsWorld::get();
    w.prepareQuery();
    float length = 0;
    if (!castLength(w, origin, dir, maxDistance, radius, length)) return std::nullopt;
    btSphereShape sphere(radius);
    btVector3 from = toBt(origin), to = toBt(origin + dir * length);
    SweepCollector cb(w, from, radius, layerMask, triggers == QueryTriggers::Collide);
    w.dyn().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.best.entry) return std::nullopt;
    float distance = float(cb.best.fraction) * length;
    return toHit(cb.best, physics_detail::fromBt(cb.best.point), distance);
}

}  // namespace dive::Physics

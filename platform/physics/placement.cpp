// Where each collider lives in Bullet: in its body's compound, or as an object of its own (static or
// trigger); and how a body's compound, centre of mass and inertia are built.
#include <algorithm>

#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/internal/pose.hpp"
#include "platform/physics/layers.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/time/time.hpp"

namespace dive::physics_detail {
namespace {

bool isConcave(ShapeKind k) {
    return k == ShapeKind::Terrain || k == ShapeKind::Mesh;
}

template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

// The nearest body wins, starting with the object itself. One that is not registered yet is
// registered here, which queues the colliders below it and is why flush() loops. If registerBody
// refuses it, the answer is null; bodies further up are not tried.
BodyEntry* PhysicsWorld::resolveBody(SceneObject& o) {
    for (SceneObject* p = &o; p; p = p->parent())
        if (PhysicsBody* pb = p->getComponent<PhysicsBody>())
            return pb->entry_ ? pb->entry_ : registerBody(*pb);
    return nullptr;
}

// Brings one queued collider in line with its object: picks the owning body, then either keeps the
// current placement and updates the pose, or detaches, rebuilds the shape if needed and attaches
// again.
void PhysicsWorld::refreshCollider(ColliderEntry& e) {
    Collider& c = *e.collider;
    SceneObject& o = c.object();
    bool want = c.enabledAndActive();
    Vec3 scale = o.worldScale();
    bool rebuild = e.shapeDirty || !(scale == e.builtScale) || c.isTrigger() != e.trigger;
    BodyEntry* body = want ? resolveBody(o) : nullptr;
    if (body && !c.isTrigger() && isConcave(c.shapeDesc().kind)) {
        if (!e.warnedMeshOnBody) {
            logWarning(describe(c), " is under ", describe(*body->body),
                       ": terrain and mesh colliders cannot move with a body; it stays static");
            e.warnedMeshOnBody = true;
        }
        body = nullptr;
    }
    bool asChild = body && !c.isTrigger();
    if (e.active) {
        // Everything but the pose is unchanged, so the Bullet side is kept. A child only flags its
        // body, leaving the move to updateChildTransforms; a static collider or trigger is moved
        // at once.
        bool same = want && !rebuild && e.body == body && e.inCompound == asChild && e.layer == o.layer();
        if (same) {
            e.seenVersion = o.transformVersion();
            if (asChild)
                body->childrenMoved = true;
            else
                placeOwnObject(e);
            return;
        }
        // Bullet holds raw pointers to the shape, so the entry must leave the world or compound
        // before buildShape runs.
        detach(e);
    }
    if (!want) return;
    if (rebuild) {
        if (!buildShape(e, c, scale)) return;
    } else if (!e.shapeValid) {
        return;
    }
    attach(e, body, asChild);
}

// Expects a detached entry with a built shape. A child is only listed here and its body queued;
// rebuildBody puts the shape into a compound later in the same flush. Other colliders enter the
// world immediately.
void PhysicsWorld::attach(ColliderEntry& e, BodyEntry* body, bool asChild) {
    SceneObject& o = e.collider->object();
    e.layer = o.layer();
    e.seenVersion = o.transformVersion();
    e.active = true;
    e.body = body;
    if (asChild) {
        e.inCompound = true;
        body->children.push_back(&e);
        queue(*body);
        return;
    }
    e.inCompound = false;
    // A trigger under a body keeps its own object, but the body lists it so that unregisterBody
    // can clear the pointer back to itself.
    if (body) body->riders.push_back(&e);
    std::unique_ptr<btCollisionObject> obj;
    if (e.trigger)
        obj = std::make_unique<btGhostObject>();
    else
        obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(e.shape.get());
    obj->setUserPointer(&e);
    // The index tells colliderOf which type the user pointer has; body objects carry kBodyObject
    // and a BodyEntry instead.
    obj->setUserIndex(kColliderObject);
    int flags = obj->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    btTransform t = colliderPose(e, o);
    obj->setWorldTransform(finite(t) ? t : btTransform::getIdentity());
    // Not simulated: its bounds change only when we move it.
    obj->setActivationState(ISLAND_SLEEPING);
    int group = 0, mask = 0;
    filterOf(e, group, mask);
    dyn_->addCollisionObject(obj.get(), group, mask);
    e.object = std::move(obj);
}

// Undoes attach and leaves the entry registered, with no body and no object. The entry keeps its
// shape, so attaching again need not rebuild it.
void PhysicsWorld::detach(ColliderEntry& e) {
    if (e.inCompound && e.body) {
        BodyEntry& b = *e.body;
        // Out of the compound at once, so nothing can reach the shape after it is gone; the body is rebuilt
        // later.
        if (b.compound && e.shape) b.compound->removeChildShape(e.shape.get());
        eraseValue(b.children, &e);
        queue(b);
    } else {
        if (e.body) eraseValue(e.body->riders, &e);
        if (e.object) {
            // The world keeps a raw pointer, so removal comes before the object is destroyed.
            dyn_->removeCollisionObject(e.object.get());
            e.object.reset();
        }
    }
    e.active = false;
    e.inCompound = false;
    e.body = nullptr;
}

// A pose that is not finite is ignored and the object stays where it was. The bounds are updated
// by hand because the world does not refresh those of resting objects.
void PhysicsWorld::placeOwnObject(ColliderEntry& e) {
    if (!e.object) return;
    btTransform t = colliderPose(e, e.collider->object());
    if (!finite(t)) return;
    e.object->setWorldTransform(t);
    dyn_->updateSingleAabb(e.object.get());
}

void PhysicsWorld::filterOf(const ColliderEntry& e, int& group, int& mask) const {
    group = layerBit(e.layer);
    mask = static_cast<int>(rows_[e.layer]);
}

void PhysicsWorld::filterOf(const BodyEntry& b, int& group, int& mask) const {
    // The broadphase sees the union of the children's layers; each child is filtered again on its own.
    group = 0;
    // Children on layers 2 and 5 give a group with both bits, and childPairAllowed sorts out the
    // exact pairs. Without children both values stay 0, so LayerFilter rejects every pair of this
    // body.
    mask = 0;
    for (const ColliderEntry* c : b.children) {
        group |= layerBit(c->layer);
        mask |= static_cast<int>(rows_[c->layer]);
    }
}

// Recomputes compound, centre of mass and inertia from the current children and puts the body back
// into the world. The btRigidBody itself is reused, so its velocities survive a rebuild.
void PhysicsWorld::rebuildBody(BodyEntry& b) {
    PhysicsBody& pb = *b.body;
    SceneObject& o = pb.object();
    // Taken out first because shape, flags and filter are read when a body is added. The early
    // returns below leave it out, with active false.
    if (b.rigid && b.active) dyn_->removeRigidBody(b.rigid.get());
    b.active = false;
    if (!o.activeInTree()) return;
    btTransform pose = poseOf(o);
    if (!finite(pose)) {
        logError(describe(pb),
                 " has a position or rotation that is not finite; it is left out of the simulation");
        return;
    }
    btTransform toObject = pose.inverse();
    size_t n = b.children.size();
    std::vector<btTransform> local(n);
    btVector3 centroid(0, 0, 0);
    btScalar volume = 0;
    for (size_t i = 0; i < n; ++i) {
        ColliderEntry& c = *b.children[i];
        local[i] = toObject * colliderPose(c, c.collider->object());
        // Volume-weighted mean of the collider origins: volumes 1 and 3 at x = 0 and x = 4 give 12
        // / 4 = 3. If the total volume is 0, the centre stays at the object's origin.
        centroid += local[i].getOrigin() * c.volume;
        volume += c.volume;
    }
    btVector3 com(0, 0, 0);
    if (!pb.autoCenterOfMass_)
        com = toBt(Vec3::scale(pb.centerOfMass_, o.worldScale()));
    else if (volume > 0)
        com = centroid / volume;
    b.com = com;

    // Mass is shared by volume; inertia is taken about the centre of mass along the object's axes (products
    // of inertia are dropped, exact for shapes laid out symmetrically).
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
    // Bullet takes a rigid body's origin as its centre of mass, so children shift by -com here and
    // the world transform below shifts by +com to compensate.
    btTransform fromCom(btQuaternion::getIdentity(), -com);
    btScalar mass = pb.mass_;
    btVector3 inertia(0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        ColliderEntry& c = *b.children[i];
        btTransform t = fromCom * local[i];
        compound->addChildShape(t, c.shape.get());
        // With mass 10, volumes 1 and 3 get 2.5 and 7.5. Without any volume the children share
        // equally.
        btScalar m = volume > 0 ? mass * c.volume / volume : mass / btScalar(n);
        btVector3 own;
        c.shape->calculateLocalInertia(m, own);
        const btMatrix3x3& r = t.getBasis();
        const btVector3& d = t.getOrigin();
        for (int a = 0; a < 3; ++a) {
            btScalar rotated =
                r[a][0] * r[a][0] * own[0] + r[a][1] * r[a][1] * own[1] + r[a][2] * r[a][2] * own[2];
            // The first term is the diagonal of the child's inertia turned into the body's axes;
            // the second is the parallel axis theorem. A mass of 2 at (3, 0, 0) adds 0 about x and
            // 18 about y and z.
            inertia[a] += rotated + m * (d.length2() - d[a] * d[a]);
        }
    }
    // A body without colliders still turns: give it the inertia of a unit cube.
    if (n == 0) inertia = btVector3(1, 1, 1) * (mass / btScalar(6));
    // Bullet reads an inertia of 0 as infinite, which would stop turning about that axis. The
    // floor for mass 10 is 1e-5.
    for (int a = 0; a < 3; ++a)
        inertia[a] = std::max(inertia[a], btScalar(1e-6) * std::max(mass, btScalar(1e-3)));
    b.inertia = inertia;

    if (!b.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(&b);
        b.rigid->setUserIndex(kBodyObject);
        // Velocities stored on the component before a rigid body existed take effect here; later
        // rebuilds keep Bullet's own.
        b.rigid->setLinearVelocity(toBt(pb.velocity_));
        b.rigid->setAngularVelocity(toBt(pb.angularVelocity_));
    } else {
        b.rigid->setCollisionShape(compound.get());
    }
    // The rigid body already points at the new compound, so the old one can be destroyed by this
    // assignment.
    b.compound = std::move(compound);
    // Must precede addRigidBody, which looks at the static and kinematic flags and at the gravity
    // flag.
    applyLiveSettings(b);
    btTransform world = pose * btTransform(btQuaternion::getIdentity(), com);
    b.rigid->setWorldTransform(world);
    b.rigid->setInterpolationWorldTransform(world);
    int group = 0, mask = 0;
    filterOf(b, group, mask);
    dyn_->addRigidBody(b.rigid.get(), group, mask);
    b.active = true;
    b.seenVersion = o.transformVersion();
    b.childrenMoved = false;
}

// Pushes the component's settings to an existing rigid body without a rebuild. Before the first
// rebuildBody there is nothing to set, and that call applies them itself.
void PhysicsWorld::applyLiveSettings(BodyEntry& b) {
    if (!b.rigid) return;
    PhysicsBody& pb = *b.body;
    btRigidBody& r = *b.rigid;
    bool kinematic = pb.isKinematic_;
    int flags = r.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        r.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        r.setMassProps(pb.mass_, b.inertia);
    }
    // setMassProps(0) marks the body static; a kinematic body must stay on Bullet's moving list.
    r.setCollisionFlags(flags);
    r.updateInertiaTensor();
    // Keeps Bullet from overwriting the body's own gravity with the world's, so
    // PhysicsWorld::setGravity has to come through here for every body.
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(pb.useGravity_ && !kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
    float dt = dampingStep_ > 0.0f ? dampingStep_ : kFixedStep;
    // The conversion depends on the step: drag 1 at dt 0.02 becomes a damping of about 0.63 per
    // second.
    r.setDamping(bulletDamping(pb.drag_, dt), bulletDamping(pb.angularDrag_, dt));
    uint32_t c = pb.constraints_;
    btVector3 lin((c & BodyConstraints::LockMoveX) ? 0 : 1,
                  (c & BodyConstraints::LockMoveY) ? 0 : 1,
                  (c & BodyConstraints::LockMoveZ) ? 0 : 1);
    btVector3 ang((c & BodyConstraints::LockTurnX) ? 0 : 1,
                  (c & BodyConstraints::LockTurnY) ? 0 : 1,
                  (c & BodyConstraints::LockTurnZ) ? 0 : 1);
    r.setLinearFactor(lin);
    r.setAngularFactor(ang);
    // The factors only scale impulses still to come, so speed already present on a locked axis is
    // removed here: (3, 2, 0) with LockMoveY becomes (3, 0, 0).
    r.setLinearVelocity(r.getLinearVelocity() * lin);
    r.setAngularVelocity(r.getAngularVelocity() * ang);
    if (kinematic || !pb.canSleep_) {
        // Forced, because the plain setter does not leave DISABLE_DEACTIVATION. The branch below
        // acts only on that state, so changing a setting does not wake a sleeping body.
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else if (r.getActivationState() == DISABLE_DEACTIVATION) {
        r.forceActivationState(ACTIVE_TAG);
        r.setDeactivationTime(0);
    }
}

// Group and mask are fixed in the broadphase proxy when an object is added, hence the remove and
// add. Compound children need nothing: childPairAllowed reads the matrix directly.
void PhysicsWorld::refilterAll() {
    filtersDirty_ = false;
    for (auto& e : colliders_) {
        if (!e->active || !e->object) continue;
        dyn_->removeCollisionObject(e->object.get());
        int group = 0, mask = 0;
        filterOf(*e, group, mask);
        dyn_->addCollisionObject(e->object.get(), group, mask);
    }
    for (auto& b : bodies_) {
        if (!b->active) continue;
        dyn_->removeRigidBody(b->rigid.get());
        int group = 0, mask = 0;
        filterOf(*b, group, mask);
        dyn_->addRigidBody(b->rigid.get(), group, mask);
    }
}

// Moves children inside the existing compound; centre of mass and inertia stay as the last
// rebuildBody left them.
void PhysicsWorld::updateChildTransforms(BodyEntry& b) {
    b.childrenMoved = false;
    if (!b.active || !b.compound) return;
    SceneObject& o = b.body->object();
    btTransform toCom = (poseOf(o) * btTransform(btQuaternion::getIdentity(), b.com)).inverse();
    bool changed = false;
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        auto* c = static_cast<ColliderEntry*>(b.compound->getChildShape(i)->getUserPointer());
        SceneObject& co = c->collider->object();
        // A collider on the body's own object cannot move relative to it.
        if (&co == &o) continue;
        btTransform t = toCom * colliderPose(*c, co);
        const btTransform& cur = b.compound->getChildTransform(i);
        // The absolute value is needed because q and -q are the same rotation. The limits skip
        // tiny differences; for position that is a distance of 1e-5.
        bool turned = btFabs(t.getRotation().dot(cur.getRotation())) < btScalar(1) - btScalar(1e-7);
        if ((t.getOrigin() - cur.getOrigin()).length2() > btScalar(1e-10) || turned) {
            // Passing false postpones the compound's bounds, which are recalculated once after the
            // loop.
            b.compound->updateChildTransform(i, t, false);
            changed = true;
        }
    }
    if (changed) {
        b.compound->recalculateLocalAabb();
        dyn_->updateSingleAabb(b.rigid.get());
    }
}

void PhysicsWorld::teleportToObject(BodyEntry& b) {
    SceneObject& o = b.body->object();
    btTransform world = poseOf(o) * btTransform(btQuaternion::getIdentity(), b.com);
    // Recorded before the check, so a bad pose counts as seen too.
    b.seenVersion = o.transformVersion();
    if (!finite(world)) {
        logError(describe(*b.body), " was moved to a position or rotation that is not finite; ignored");
        return;
    }
    b.rigid->setWorldTransform(world);
    // Set along with the world transform so that Bullet does not treat the jump as motion from the
    // old pose.
    b.rigid->setInterpolationWorldTransform(world);
    b.rigid->activate(true);
    dyn_->updateSingleAabb(b.rigid.get());
}

// Maps a Bullet object, plus a child index for bodies, back to its collider. An index outside the
// compound, such as -1, is still answered when there is just one child; with several it would be
// ambiguous, so the result is null.
ColliderEntry* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyEntry*>(o->getUserPointer());
    if (!b->compound) return nullptr;
    int n = b->compound->getNumChildShapes();
    if (childIndex < 0 || childIndex >= n) {
        if (n != 1) return nullptr;
        childIndex = 0;
    }
    return static_cast<ColliderEntry*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

btTransform PhysicsWorld::shapeWorldTransform(const ColliderEntry& e) const {
    if (e.object) return e.object->getWorldTransform();
    if (e.inCompound && e.body && e.body->compound) {
        const btCompoundShape& cs = *e.body->compound;
        // Searched by shape because the compound's order can differ from children: Bullet fills a
        // removed child's slot with the last one. A detached entry falls through to identity.
        for (int i = 0; i < cs.getNumChildShapes(); ++i)
            if (cs.getChildShape(i) == e.shape.get())
                return e.body->rigid->getWorldTransform() * cs.getChildTransform(i);
    }
    return btTransform::getIdentity();
}

}  // namespace dive::physics_detail

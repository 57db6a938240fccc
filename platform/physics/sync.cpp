// Keeping scene objects and Bullet in step: before a physics step, whatever game code changed on the objects
// goes into Bullet; after it, the dynamic bodies' poses go back to their objects.
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/internal/pose.hpp"
#include "platform/physics/physics_body.hpp"

namespace dive::physics_detail {

void PhysicsWorld::syncTransforms() {
    if (!dyn_) createWorld();
    syncFromScene();
}

void PhysicsWorld::syncFromScene() {
    adoptPending();
    // Enabled flags, active flags and layers have no change notice: look at each of them once per step.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& b = *bodies_[i];
        if (b.body->object().activeInTree() != b.active) queue(b);
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderEntry& e = *colliders_[i];
        if (e.queued) continue;
        Collider& c = *e.collider;
        SceneObject& o = c.object();
        bool want = c.enabledAndActive();
        if (want != e.active) {
            // An invalid shape stays out until the collider changes again.
            if (want && !e.shapeDirty && !e.shapeValid && o.worldScale() == e.builtScale) continue;
            queue(e);
        } else if (e.active && (o.layer() != e.layer || o.transformVersion() != e.seenVersion)) {
            queue(e);  // moved, rescaled or reparented: the refresh sorts out which
        }
    }
    flush();
    followObjects();
}

void PhysicsWorld::followObjects() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& b = *bodies_[i];
        if (!b.active) continue;
        PhysicsBody& pb = *b.body;
        SceneObject& o = pb.object();
        btRigidBody& r = *b.rigid;
        if (b.hasMovePosition || b.hasMoveRotation) {
            btVector3 p = b.hasMovePosition ? b.movePosition : toBt(o.position());
            btQuaternion q = b.hasMoveRotation ? b.moveRotation : toBt(o.rotation());
            if (pb.isKinematic_) {
                // Swept over the step (Bullet derives the velocity that pushes others); the object follows
                // after.
                r.setWorldTransform(btTransform(q, p) * btTransform(btQuaternion::getIdentity(), b.com));
            } else {
                if (b.hasMovePosition) o.setPosition(fromBt(p));
                if (b.hasMoveRotation) o.setRotation(fromBt(q));
                b.hasMovePosition = b.hasMoveRotation = false;
                teleportToObject(b);
            }
        } else if (o.transformVersion() != b.seenVersion) {
            if (pb.isKinematic_) {
                btTransform world = poseOf(o) * btTransform(btQuaternion::getIdentity(), b.com);
                if (finite(world)) r.setWorldTransform(world);
                b.seenVersion = o.transformVersion();
            } else {
                teleportToObject(b);
            }
        }
        if (b.childrenMoved) updateChildTransforms(b);
    }
}

void PhysicsWorld::updateDamping(float dt) {
    if (dt == dampingStep_) return;
    dampingStep_ = dt;
    for (auto& b : bodies_)
        if (b->rigid)
            b->rigid->setDamping(bulletDamping(b->body->drag_, dt), bulletDamping(b->body->angularDrag_, dt));
}

// The body's own move is no news to its compound's colliders.
static void markChildrenSeen(BodyEntry& b) {
    for (ColliderEntry* c : b.children) c->seenVersion = c->collider->object().transformVersion();
}

void PhysicsWorld::writeBack() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& b = *bodies_[i];
        if (!b.active) continue;
        PhysicsBody& pb = *b.body;
        SceneObject& o = pb.object();
        btRigidBody& r = *b.rigid;
        if (pb.isKinematic_) {
            if (b.hasMovePosition) o.setPosition(fromBt(b.movePosition));
            if (b.hasMoveRotation) o.setRotation(fromBt(b.moveRotation));
            b.hasMovePosition = b.hasMoveRotation = false;
            b.seenVersion = o.transformVersion();
            markChildrenSeen(b);
            continue;
        }
        if (r.getActivationState() == ISLAND_SLEEPING) continue;
        const btTransform& t = r.getWorldTransform();
        if (!finite(t)) {
            logError(
                describe(pb),
                " left the finite world (its speed or forces overflowed); it is stopped where its object is");
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
            r.clearForces();
            teleportToObject(b);
            continue;
        }
        btQuaternion q = t.getRotation();
        Vec3 p = fromBt(t.getOrigin() - quatRotate(q, b.com));
        // A body that does not turn keeps its object's rotation bit for bit (no drift through Bullet's
        // matrices).
        if (r.getAngularVelocity().isZero())
            o.setPosition(p);
        else
            o.setPositionAndRotation(p, fromBt(q));
        b.seenVersion = o.transformVersion();
        markChildrenSeen(b);
        dyn_->updateSingleAabb(&r);
    }
    // Triggers riding on bodies, and anything static under a moved object, follow at once.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderEntry& e = *colliders_[i];
        if (!e.active || !e.object) continue;
        SceneObject& o = e.collider->object();
        if (o.transformVersion() == e.seenVersion || !(o.worldScale() == e.builtScale)) continue;
        e.seenVersion = o.transformVersion();
        placeOwnObject(e);
    }
}

void PhysicsWorld::step(float dt) {
    if (!dyn_) {
        if (colliders_.empty() && bodies_.empty() && pendingColliders_.empty() && pendingBodies_.empty())
            return;
        createWorld();
    }
    syncFromScene();
    updateDamping(dt);
    for (auto& b : bodies_) {
        if (!b->active || b->angularAcceleration.isZero()) continue;
        btRigidBody& r = *b->rigid;
        r.setAngularVelocity(r.getAngularVelocity() + b->angularAcceleration * dt * r.getAngularFactor());
        b->angularAcceleration.setZero();
    }
    // One plain step of dt: no substeps, no interpolated poses.
    dyn_->stepSimulation(dt, 0, dt);
    writeBack();
    dispatchTriggers();
}

}  // namespace dive::physics_detail

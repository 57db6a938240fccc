/*
 * Holds a body's settings and its link to the simulation. Changes reach the physics world by two
 * routes: mass, the kinematic flag and the centre of mass ask for a rebuild, while drag, gravity,
 * locks and sleeping are applied to the existing body. Motion calls first ask liveEntry() for the
 * simulated body. When that is null, reads fall back to the stored velocities or the object's
 * pose, moves go straight to the object, and forces and torques are dropped.
 */
#include "platform/physics/physics_body.hpp"

#include <cmath>

#include "platform/log/log.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(PhysicsBody);

using physics_detail::BodyEntry;
using physics_detail::fromBt;
using physics_detail::PhysicsWorld;
using physics_detail::toBt;

namespace {

bool finiteVec(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Gives 0 for a locked axis and 1 for a free one, to be multiplied in per component. With
// LockMoveY the factor is (1, 0, 1), so a velocity of (3, 4, 5) becomes (3, 0, 5).
btVector3 linearFactor(uint32_t c) {
    return {(c & BodyConstraints::LockMoveX) ? 0.0f : 1.0f,
            (c & BodyConstraints::LockMoveY) ? 0.0f : 1.0f,
            (c & BodyConstraints::LockMoveZ) ? 0.0f : 1.0f};
}
btVector3 angularFactor(uint32_t c) {
    return {(c & BodyConstraints::LockTurnX) ? 0.0f : 1.0f,
            (c & BodyConstraints::LockTurnY) ? 0.0f : 1.0f,
            (c & BodyConstraints::LockTurnZ) ? 0.0f : 1.0f};
}

}  // namespace

PhysicsBody::PhysicsBody() {
    PhysicsWorld::get().noteConstructed(this);
}

// Covers a body deleted without destroyed() having run; after destroyed() it is a second call for
// the same body.
PhysicsBody::~PhysicsBody() {
    PhysicsWorld::get().unregisterBody(*this);
}

void PhysicsBody::created() {
    PhysicsWorld::get().registerBody(*this);
}

void PhysicsBody::destroyed() {
    // Set before unregistering, so the flag already holds while the world lets go of the body.
    gone_ = true;
    PhysicsWorld::get().unregisterBody(*this);
}

BodyEntry* PhysicsBody::liveEntry() const {
    return PhysicsWorld::get().liveBody(*this);
}

// ---- settings ----

void PhysicsBody::setMass(float kg) {
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false, and kg <= 0 would let it through.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        logError(physics_detail::describe(*this), ": mass must be a finite number above 0; got ", kg,
                 "; keeping ", mass_);
        return;
    }
    if (kg == mass_) return;
    mass_ = kg;
    PhysicsWorld::get().bodyChanged(*this);
}

void PhysicsBody::setDrag(float d) {
    if (!(d >= 0.0f) || !std::isfinite(d)) {
        logError(physics_detail::describe(*this), ": drag must be a finite number of at least 0; got ", d);
        return;
    }
    drag_ = d;
    PhysicsWorld::get().bodySettingsChanged(*this);
}

void PhysicsBody::setAngularDrag(float d) {
    if (!(d >= 0.0f) || !std::isfinite(d)) {
        logError(physics_detail::describe(*this), ": angularDrag must be a finite number of at least 0; got ",
                 d);
        return;
    }
    angularDrag_ = d;
    PhysicsWorld::get().bodySettingsChanged(*this);
}

void PhysicsBody::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    PhysicsWorld::get().bodySettingsChanged(*this);
}

void PhysicsBody::setKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    PhysicsWorld::get().bodyChanged(*this);
}

void PhysicsBody::setConstraints(uint32_t c) {
    // Drops bits that are no lock, so they neither count as a change nor get stored: 0x48 becomes
    // 0x08, LockTurnX alone.
    c &= BodyConstraints::LockAll;
    if (c == constraints_) return;
    constraints_ = c;
    PhysicsWorld::get().bodySettingsChanged(*this);
}

void PhysicsBody::setTurnLocked(bool on) {
    // Touches the three turn bits only; locks on movement stay as they were.
    setConstraints(on ? (constraints_ | BodyConstraints::LockTurn)
                      : (constraints_ & ~uint32_t(BodyConstraints::LockTurn)));
}

void PhysicsBody::setCanSleep(bool on) {
    if (on == canSleep_) return;
    canSleep_ = on;
    PhysicsWorld::get().bodySettingsChanged(*this);
}

// ---- mass distribution ----

Vec3 PhysicsBody::centerOfMass() const {
    if (!autoCenterOfMass_) return centerOfMass_;
    BodyEntry* e = liveEntry();
    if (!e) return {};
    // The entry's centre has the object's scale applied, so it is divided out to get local space:
    // 3 at scale 2 gives 1.5. An axis scaled to 0 gives 0 instead of a division by zero.
    Vec3 s = object().worldScale();
    Vec3 c = fromBt(e->com);
    return {s.x != 0 ? c.x / s.x : 0.0f, s.y != 0 ? c.y / s.y : 0.0f, s.z != 0 ? c.z / s.z : 0.0f};
}

void PhysicsBody::setCenterOfMass(Vec3 local) {
    if (!finiteVec(local)) {
        logError(physics_detail::describe(*this), ": centerOfMass must be finite");
        return;
    }
    // While the centre is automatic, even an equal value counts as a change, because it switches
    // the body to a fixed centre.
    if (!autoCenterOfMass_ && local == centerOfMass_) return;
    centerOfMass_ = local;
    autoCenterOfMass_ = false;
    PhysicsWorld::get().bodyChanged(*this);
}

void PhysicsBody::resetCenterOfMass() {
    if (autoCenterOfMass_) return;
    autoCenterOfMass_ = true;
    centerOfMass_ = {};
    PhysicsWorld::get().bodyChanged(*this);
}

Vec3 PhysicsBody::worldCenterOfMass() const {
    if (BodyEntry* e = liveEntry()) return fromBt(e->rigid->getCenterOfMassPosition());
    return object().localToWorldPoint(centerOfMass());
}

Vec3 PhysicsBody::inertiaTensor() const {
    if (BodyEntry* e = liveEntry()) return fromBt(e->inertia);
    return {};
}

// ---- motion ----

Vec3 PhysicsBody::velocity() const {
    if (BodyEntry* e = liveEntry()) return fromBt(e->rigid->getLinearVelocity());
    return velocity_;
}

void PhysicsBody::setVelocity(Vec3 v) {
    if (!finiteVec(v)) {
        logError(physics_detail::describe(*this), ": velocity must be finite; got (", v.x, ", ", v.y, ", ",
                 v.z, ")");
        return;
    }
    // Setting a velocity in Bullet does not apply the lock factors, so locked axes are cleared
    // here. The stored copy gets the same masked value, and velocity() returns it when there is no
    // live body.
    btVector3 masked = toBt(v) * linearFactor(constraints_);
    velocity_ = fromBt(masked);
    if (BodyEntry* e = liveEntry()) {
        e->rigid->setLinearVelocity(masked);
        // Bullet does not wake a sleeping body when its velocity is set. The true argument makes
        // this work for kinematic bodies as well.
        e->rigid->activate(true);
    }
}

Vec3 PhysicsBody::angularVelocity() const {
    if (BodyEntry* e = liveEntry()) return fromBt(e->rigid->getAngularVelocity());
    return angularVelocity_;
}

void PhysicsBody::setAngularVelocity(Vec3 w) {
    if (!finiteVec(w)) {
        logError(physics_detail::describe(*this), ": angularVelocity must be finite");
        return;
    }
    btVector3 masked = toBt(w) * angularFactor(constraints_);
    angularVelocity_ = fromBt(masked);
    if (BodyEntry* e = liveEntry()) {
        e->rigid->setAngularVelocity(masked);
        e->rigid->activate(true);
    }
}

Vec3 PhysicsBody::position() const {
    if (BodyEntry* e = liveEntry()) {
        const btTransform& t = e->rigid->getWorldTransform();
        // Bullet places a body's origin at its centre of mass, so the centre's offset, turned into
        // world axes, is taken off to reach the object's origin. Unrotated, with com (0, 1, 0) and
        // a Bullet origin of (5, 3, 0), the result is (5, 2, 0).
        return fromBt(t.getOrigin() - t.getBasis() * e->com);
    }
    return object().position();
}

void PhysicsBody::setPosition(Vec3 p) {
    // The object must move first, since the teleport reads the target pose from it.
    object().setPosition(p);
    if (BodyEntry* e = liveEntry()) PhysicsWorld::get().teleportToObject(*e);
}

Quat PhysicsBody::rotation() const {
    if (BodyEntry* e = liveEntry()) return fromBt(e->rigid->getWorldTransform().getRotation());
    return object().rotation();
}

void PhysicsBody::setRotation(Quat q) {
    object().setRotation(q);
    if (BodyEntry* e = liveEntry()) PhysicsWorld::get().teleportToObject(*e);
}

void PhysicsBody::moveTo(Vec3 p) {
    BodyEntry* e = liveEntry();
    if (!e) {
        object().setPosition(p);
        return;
    }
    // Only records the target for the next step, so position() is unchanged until then, and a
    // second call before the step replaces the first.
    e->hasMovePosition = true;
    e->movePosition = toBt(p);
}

void PhysicsBody::turnTo(Quat q) {
    BodyEntry* e = liveEntry();
    if (!e) {
        object().setRotation(q);
        return;
    }
    // Has its own flag beside the position's, so a body can be given a turn, a move or both for
    // the same step.
    e->hasMoveRotation = true;
    e->moveRotation = toBt(q.normalized());
}

// ---- forces ----

void PhysicsBody::applyForce(Vec3 force, Push mode) {
    if (!finiteVec(force)) {
        logError(physics_detail::describe(*this), ": applyForce needs a finite force");
        return;
    }
    BodyEntry* e = liveEntry();
    // Nothing is saved for later: a push on a body outside the simulation, or on a kinematic one,
    // is lost.
    if (!e || isKinematic_) return;
    btRigidBody& r = *e->rigid;
    btVector3 f = toBt(force);
    // Bullet divides by the mass, so the massless modes multiply by it first to cancel that. For
    // mass 2 and a push of 6, Steady accelerates by 3 and SteadyMassless by 6; Kick adds 3 to the
    // velocity at once and KickMassless adds 6.
    switch (mode) {
        case Push::Steady:
            r.applyCentralForce(f);
            break;
        case Push::SteadyMassless:
            r.applyCentralForce(f * mass_);
            break;
        case Push::Kick:
            r.applyCentralImpulse(f);
            break;
        case Push::KickMassless:
            r.applyCentralImpulse(f * mass_);
            break;
    }
    r.activate(true);
}

void PhysicsBody::applyLocalForce(Vec3 force, Push mode) {
    // Turns the force into world axes with the simulated rotation when there is one; applyForce()
    // then does the checks.
    applyForce(rotation() * force, mode);
}

void PhysicsBody::applyForceAtPoint(Vec3 force, Vec3 worldPoint, Push mode) {
    if (!finiteVec(force) || !finiteVec(worldPoint)) {
        logError(physics_detail::describe(*this), ": applyForceAtPoint needs a finite force and point");
        return;
    }
    BodyEntry* e = liveEntry();
    if (!e || isKinematic_) return;
    btRigidBody& r = *e->rigid;
    btVector3 f = toBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes, and adds arm x force
    // as torque. A force of (0, 0, 10) with an arm of (2, 0, 0) gives a torque of (0, -20, 0).
    btVector3 arm = toBt(worldPoint) - r.getCenterOfMassPosition();
    switch (mode) {
        case Push::Steady:
            r.applyForce(f, arm);
            break;
        case Push::SteadyMassless:
            r.applyForce(f * mass_, arm);
            break;
        case Push::Kick:
            r.applyImpulse(f, arm);
            break;
        case Push::KickMassless:
            r.applyImpulse(f * mass_, arm);
            break;
    }
    r.activate(true);
}

void PhysicsBody::applyTorque(Vec3 torque, Push mode) {
    if (!finiteVec(torque)) {
        logError(physics_detail::describe(*this), ": applyTorque needs a finite torque");
        return;
    }
    BodyEntry* e = liveEntry();
    if (!e || isKinematic_) return;
    btRigidBody& r = *e->rigid;
    btVector3 t = toBt(torque);
    switch (mode) {
        case Push::Steady:
            r.applyTorque(t);
            break;
        case Push::SteadyMassless:
            // Bullet's torque calls go through the inertia, which this mode must bypass, so the
            // amount is summed here until the next step uses it.
            e->angularAcceleration += t;
            break;
        case Push::Kick:
            r.applyTorqueImpulse(t);
            break;
        case Push::KickMassless:
            // Changes the spin directly, without the inertia. The angular factor is multiplied in
            // by hand because setAngularVelocity() does not apply it, and a locked axis would
            // otherwise start to turn.
            r.setAngularVelocity(r.getAngularVelocity() + t * r.getAngularFactor());
            break;
    }
    r.activate(true);
}

void PhysicsBody::applyLocalTorque(Vec3 torque, Push mode) {
    applyTorque(rotation() * torque, mode);
}

Vec3 PhysicsBody::velocityAtPoint(Vec3 worldPoint) const {
    // Despite its name, the Bullet call takes an offset from the centre of mass along world axes,
    // not a point in the body's own frame.
    if (BodyEntry* e = liveEntry())
        return fromBt(
            e->rigid->getVelocityInLocalPoint(toBt(worldPoint) - e->rigid->getCenterOfMassPosition()));
    return velocity_ + Vec3::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

// ---- sleeping ----

bool PhysicsBody::isAsleep() const {
    BodyEntry* e = liveEntry();
    return e && e->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsBody::putToSleep() {
    BodyEntry* e = liveEntry();
    if (!e) return;
    // Speeds are cleared first, or the body would carry on with its old motion when woken. The
    // state is then forced, because the ordinary setter leaves a body marked DISABLE_DEACTIVATION
    // as it is.
    e->rigid->setLinearVelocity(btVector3(0, 0, 0));
    e->rigid->setAngularVelocity(btVector3(0, 0, 0));
    e->rigid->forceActivationState(ISLAND_SLEEPING);
}

void PhysicsBody::wake() {
    BodyEntry* e = liveEntry();
    if (!e) return;
    // Only a dynamic body that may sleep gets ACTIVE_TAG, which lets Bullet put it to sleep again;
    // others are kept awake for good.
    e->rigid->forceActivationState(canSleep_ && !isKinematic_ ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    // Restarts the count of time at rest, so the body does not drop off again at once.
    e->rigid->setDeactivationTime(0);
}

// ---- scene files ----

void PhysicsBody::visit(Fields& f) {
    // Values from before the visit, compared at the end to find out which notices the world needs.
    float mass = mass_, drag = drag_, angularDrag = angularDrag_;
    bool gravity = useGravity_, kinematic = isKinematic_, sleep = canSleep_, autoCom = autoCenterOfMass_;
    uint32_t constraints = constraints_;
    Vec3 com = centerOfMass_;

    f("mass", mass_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
    f("useGravity", useGravity_);
    f("isKinematic", isKinematic_);
    static constexpr const char* kLocks[6] = {"lockMoveX", "lockMoveY", "lockMoveZ",
                                              "lockTurnX", "lockTurnY", "lockTurnZ"};
    // The names must stay in the bit order of BodyConstraints: index 4 is lockTurnY, bit value 16.
    // Each lock passes through a bool because a field cannot refer to a single bit.
    for (int i = 0; i < 6; ++i) {
        bool on = (constraints_ >> i) & 1u;
        f(kLocks[i], on);
        constraints_ = on ? (constraints_ | (1u << i)) : (constraints_ & ~(1u << i));
    }
    f("canSleep", canSleep_);
    f("automaticCenterOfMass", autoCenterOfMass_);
    f("centerOfMass", centerOfMass_);
    // A centre of mass given in a file means it is set.
    if (!(com == centerOfMass_)) autoCenterOfMass_ = false;

    if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
        logError(physics_detail::describe(*this), ": mass must be a finite number above 0; got ", mass_,
                 "; using ", mass);
        // Goes back to the mass from before the visit, or to 1 if that was not positive either.
        mass_ = mass > 0.0f ? mass : 1.0f;
    }
    if (!(drag_ >= 0.0f)) {
        logError(physics_detail::describe(*this), ": drag must be at least 0; got ", drag_, "; using 0");
        drag_ = 0.0f;
    }
    if (!(angularDrag_ >= 0.0f)) {
        logError(physics_detail::describe(*this), ": angularDrag must be at least 0; got ", angularDrag_,
                 "; using 0");
        angularDrag_ = 0.0f;
    }
    // Compared after the corrections above, so a refused value causes no work: a mass of -3 read
    // into a body of mass 1 ends as 1 again and asks for no rebuild.
    bool rebuild =
        mass != mass_ || kinematic != isKinematic_ || autoCom != autoCenterOfMass_ || !(com == centerOfMass_);
    bool live = drag != drag_ || angularDrag != angularDrag_ || gravity != useGravity_ ||
                sleep != canSleep_ || constraints != constraints_;
    if (rebuild) PhysicsWorld::get().bodyChanged(*this);
    if (live) PhysicsWorld::get().bodySettingsChanged(*this);
}

}  // namespace dive

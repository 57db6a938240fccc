#pragma once
// A rigid body: makes its scene object move under gravity, forces and contacts. The colliders on the object
// and on its children (down to the next body) form its shape. Without colliders it still moves but touches
// nothing.
//
// Settings apply at once; the simulation advances in the fixed physics step, after the components'
// physicsStep(). Dynamic bodies write their pose back to the object after each step; setting the object's
// transform teleports the body. Kinematic bodies follow their object (or moveTo/turnTo) and push
// dynamic bodies out of the way.
#include <cstdint>

#include "platform/math/quat.hpp"
#include "platform/physics/push.hpp"
#include "platform/scene/component.hpp"

namespace dive {

namespace physics_detail {
struct BodyEntry;
class PhysicsWorld;
}  // namespace physics_detail

// Locks on a body's motion, along or about world axes.
struct BodyConstraints {
    enum : uint32_t {
        None = 0,
        LockMoveX = 1u << 0,
        LockMoveY = 1u << 1,
        LockMoveZ = 1u << 2,
        LockTurnX = 1u << 3,
        LockTurnY = 1u << 4,
        LockTurnZ = 1u << 5,
        LockMove = LockMoveX | LockMoveY | LockMoveZ,
        LockTurn = LockTurnX | LockTurnY | LockTurnZ,
        LockAll = LockMove | LockTurn,
    };
};

class PhysicsBody final : public Component {
public:
    PhysicsBody();
    ~PhysicsBody() override;

    // Kilograms; must be above 0.
    float mass() const { return mass_; }
    void setMass(float kg);
    // Linear damping per second: each step velocity *= 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t c);
    bool turnLocked() const {
        return (constraints_ & BodyConstraints::LockTurn) == BodyConstraints::LockTurn;
    }
    void setTurnLocked(bool on);
    // Bodies stay awake unless allowed to sleep; a sleeping body wakes on any push.
    bool canSleep() const { return canSleep_; }
    void setCanSleep(bool on);

    // Centre of mass in the object's local space. Computed from the colliders until set.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    bool automaticCenterOfMass() const { return autoCenterOfMass_; }
    Vec3 worldCenterOfMass() const;
    // Diagonal of the inertia tensor about the centre of mass, along the object's axes.
    Vec3 inertiaTensor() const;

    // World-space velocity of the centre of mass, units per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // World-space angular velocity, radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    // The body's pose (its object's origin); setting it teleports the body and its object.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    // Kinematic bodies travel there during the next step (pushing what is in the way); dynamic ones teleport
    // then.
    void moveTo(Vec3 p);
    void turnTo(Quat q);

    void applyForce(Vec3 force, Push mode = Push::Steady);
    // Force given along the body's own axes.
    void applyLocalForce(Vec3 force, Push mode = Push::Steady);
    void applyForceAtPoint(Vec3 force, Vec3 worldPoint, Push mode = Push::Steady);
    void applyTorque(Vec3 torque, Push mode = Push::Steady);
    void applyLocalTorque(Vec3 torque, Push mode = Push::Steady);
    // Velocity of the body's material at a world point: v + w x (p - centre of mass).
    Vec3 velocityAtPoint(Vec3 worldPoint) const;

    bool isAsleep() const;
    void putToSleep();
    void wake();

    void created() override;
    void destroyed() override;
    void visit(Fields& f) override;

private:
    friend class physics_detail::PhysicsWorld;
    physics_detail::BodyEntry* liveEntry() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    uint32_t constraints_ = BodyConstraints::None;
    bool canSleep_ = false;
    Vec3 centerOfMass_;
    bool autoCenterOfMass_ = true;
    // Held while the body is not simulated (inactive object, not built yet).
    Vec3 velocity_;
    Vec3 angularVelocity_;
    physics_detail::BodyEntry* entry_ = nullptr;
    bool gone_ = false;
};

}  // namespace dive

#pragma once
// The jump from the boat. The diver stands on the deck as a child of the boat; in its first frame the jump
// animation starts, from 0.9 s on the diver slides off the side ever faster, and when the animation reaches
// "FinishedDiving" the diver leaves the boat and the swimmer and the dive controller take over.
#include <string>

#include "platform/animation/animation_controller.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class DiveOffBoat : public Component {
public:
    // The diver's jump, set at its start.
    static Ref<DiveOffBoat> instance;

    std::string movemenetController;  // the swimmer's controller asset, swapped in after the jump
    Ref<PhysicsBody> m_Rigidbody;
    Ref<AnimationController> m_Animator;
    Ref<CapsuleCollider> m_Capsule;
    bool hasDived = false;        // the jump has begun; never goes back
    bool finishedDiving = false;  // the jump is over and the swimmer has the diver
    float diveForce = 0.1f;       // seconds since the jump began, plus 0.1: drives the sideways push

    void start() override;
    void update() override;
    void rootMotion() override;
    void destroyed() override;
    void visit(Fields& f) override;

private:
    void FinishDiving();
    // What the root motion last asked of the body. A kinematic body does not keep a velocity of its own, so the
    // diver leaves the boat with this one rather than with whatever the sliding seemed to be.
    Vec3 rootVelocity_;
};

}  // namespace dive

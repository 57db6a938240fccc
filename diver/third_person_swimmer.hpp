#pragma once
// The swimmer motor: moves the diver's body and drives its animation controller. The dive controller hands it
// one move per physics step; the motor decides whether the diver stands on something, swims in water or falls
// through air, and sets the body's velocity, gravity, the float component, the collision capsule and the
// animation parameters to match.
//
// It sits disabled on the diver while the diver is on the boat; it still hears of the water volumes it
// touches then, so it knows it is in the water when it is switched on.
#include "diver/floater.hpp"
#include "diver/water_volumes.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class ThirdPersonSwimmer : public Component {
public:
    // Set per scene object. An empty floaterBuoy means the Floater on the diver's own object.
    Ref<Floater> floaterBuoy;
    float m_MovingTurnSpeed = 360.0f;      // degrees per second per unit of turn, at full forward input
    float m_StationaryTurnSpeed = 180.0f;  // degrees per second per unit of turn, standing still
    float m_JumpPower = 12.0f;             // upward speed of a jump from the ground
    float m_GravityMultiplier = 2.0f;      // gravity factor while falling through air
    float m_RunCycleLegOffset = 0.2f;      // phase offset for choosing the leading leg
    float m_MoveSpeedMultiplier = 1.0f;    // factor on the animation's ground movement
    float m_AnimSpeedMultiplier = 1.0f;    // animation playback speed while walking
    float m_GroundCheckDistance = 0.1f;    // current length of the ground probe

    // Found and measured at start; state of the last move.
    Ref<PhysicsBody> m_Rigidbody;
    Ref<AnimationController> m_Animator;
    bool m_IsGrounded = false;
    bool m_IsSwimming = false;
    float m_OrigGroundCheckDistance = 0.0f;
    static constexpr float k_Half = 0.5f;
    float m_TurnAmount = 0.0f;
    float m_ForwardAmount = 0.0f;
    Vec3 m_GroundNormal;
    float m_CapsuleHeight = 0.0f;
    Vec3 m_CapsuleCenter;
    Ref<CapsuleCollider> m_Capsule;
    bool m_Crouching = false;
    float startingBuoyHeight = 0.0f;

    // How fast the diver rises under water below the float level, and swims at full forward input.
    static constexpr float kAscentSpeed = 2.0f;
    static constexpr float kSwimSpeed = 5.0f;
    // The ground probe starts this far above the feet.
    static constexpr float kProbeLift = 0.1f;
    // While rising through air the probe reaches only this far below the feet.
    static constexpr float kRisingProbeReach = 0.01f;

    // One move per physics step: a world-space direction (longer than 1 is shortened to 1), the descend value
    // (0 for none) and the ascend request. Third person steers toward the move direction; first person turns
    // by its side part.
    void MoveThirdPerson(Vec3 move, float crouch, bool jump);
    void MoveFirstPerson(Vec3 move, float crouch, bool jump);

    void created() override;
    void start() override;
    void triggerEnter(Collider& other) override;
    void triggerStay(Collider& other) override;
    void triggerExit(Collider& other) override;
    void rootMotion() override;
    void visit(Fields& f) override;

private:
    void Move(Vec3 move, float crouch, bool jump, bool firstPerson);
    bool ready() const;
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(float crouch, bool jump);
    void HandleSwimmingMovement(float crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(float crouch);
    void PreventStandingInLowHeadroom();
    bool HeadroomBlocked() const;
    void UpdateAnimator(Vec3 move);
    void SetFloating(bool on);

    WaterVolumes water_;
    bool warnedNotReady_ = false;
};

}  // namespace dive

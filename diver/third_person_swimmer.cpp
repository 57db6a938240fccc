// The motor's set-up and the shape of one move; the modes, the capsule, the animation and the water volumes
// have files of their own.
#include "diver/third_person_swimmer.hpp"

#include <cmath>
#include <string>

#include "diver/site_boundary.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(ThirdPersonSwimmer);

void ThirdPersonSwimmer::visit(Fields& f) {
    f("floaterBuoy", floaterBuoy);
    f("m_MovingTurnSpeed", m_MovingTurnSpeed);
    f("m_StationaryTurnSpeed", m_StationaryTurnSpeed);
    f("m_JumpPower", m_JumpPower);
    f("m_GravityMultiplier", m_GravityMultiplier);
    f("m_RunCycleLegOffset", m_RunCycleLegOffset);
    f("m_MoveSpeedMultiplier", m_MoveSpeedMultiplier);
    f("m_AnimSpeedMultiplier", m_AnimSpeedMultiplier);
    f("m_GroundCheckDistance", m_GroundCheckDistance);
}

void ThirdPersonSwimmer::created() {
    if (!floaterBuoy) floaterBuoy = getComponent<Floater>();
    // Taken now, before any water volume can move it: the motor waits disabled on the boat while the diver
    // jumps in, and the level it must go back to on leaving the water is the configured one.
    if (floaterBuoy) startingBuoyHeight = floaterBuoy->waterLevel;
}

void ThirdPersonSwimmer::start() {
    m_Animator = getComponent<AnimationController>();
    m_Rigidbody = getComponent<PhysicsBody>();
    m_Capsule = getComponent<CapsuleCollider>();
    if (!floaterBuoy) floaterBuoy = getComponent<Floater>();

    std::string missing;
    auto need = [&missing](bool have, const char* what) {
        if (!have) missing += missing.empty() ? what : std::string(", ") + what;
    };
    need(static_cast<bool>(m_Animator), "AnimationController");
    need(static_cast<bool>(m_Rigidbody), "PhysicsBody");
    need(static_cast<bool>(m_Capsule), "CapsuleCollider");
    need(static_cast<bool>(floaterBuoy), "floaterBuoy (a Floater)");
    if (!missing.empty()) {
        logWarning("ThirdPersonSwimmer on '", object().path(), "' cannot move the diver: missing ", missing);
        warnedNotReady_ = true;
        return;
    }

    m_CapsuleHeight = m_Capsule->height();
    m_CapsuleCenter = m_Capsule->center();
    if (!water_.any()) startingBuoyHeight = floaterBuoy->waterLevel;
    // Physics never turns the diver; only the motor's steering does.
    m_Rigidbody->setConstraints(m_Rigidbody->constraints() | BodyConstraints::LockTurn);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

bool ThirdPersonSwimmer::ready() const {
    return wasStarted() && m_Rigidbody && m_Animator && m_Capsule && floaterBuoy;
}

void ThirdPersonSwimmer::MoveThirdPerson(Vec3 move, float crouch, bool jump) {
    Move(move, crouch, jump, false);
}

void ThirdPersonSwimmer::MoveFirstPerson(Vec3 move, float crouch, bool jump) {
    Move(move, crouch, jump, true);
}

void ThirdPersonSwimmer::Move(Vec3 move, float crouch, bool jump, bool firstPerson) {
    if (!ready()) {
        if (!warnedNotReady_)
            logWarning("ThirdPersonSwimmer on '", object().path(), "' was asked to move before it started");
        warnedNotReady_ = true;
        return;
    }
    // A broken stick reading must not turn the diver into NaNs.
    if (!std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(move.z)) move = Vec3{};
    if (!std::isfinite(crouch)) crouch = 0.0f;

    if (move.length() > 1.0f) move = move.normalized();
    const SiteBoundary* edge = SiteBoundary::instance.get();
    if (edge) move = edge->BendMove(object().position(), move);
    move = object().worldToLocalDirection(move);
    CheckGroundStatus();
    // The ground normal is a world direction; the move is now local, so the plane is taken in the same frame.
    move = Vec3::projectOnPlane(move, object().worldToLocalDirection(m_GroundNormal));
    m_TurnAmount = firstPerson ? move.x : std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();

    if (m_IsGrounded) {
        SetFloating(true);
        HandleGroundedMovement(crouch, jump);
    } else if (m_IsSwimming) {
        HandleSwimmingMovement(crouch, jump);
    } else {
        SetFloating(true);
        HandleAirborneMovement();
    }

    if (edge) m_Rigidbody->setVelocity(edge->HoldVelocity(object().position(), m_Rigidbody->velocity()));

    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator(move);
}

void ThirdPersonSwimmer::SetFloating(bool on) {
    floaterBuoy->buoyUp = on;
    m_Rigidbody->setUseGravity(on);
}

void ThirdPersonSwimmer::ApplyExtraTurnRotation() {
    const float turnSpeed = scalar::lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    object().rotate(Vec3{0.0f, m_TurnAmount * turnSpeed * time::frameSeconds(), 0.0f}, Space::Self);
}

}  // namespace dive

// The animation parameters of the diver's controller (assets/controllers/diver.json).
#include "diver/third_person_swimmer.hpp"
#include "platform/time/time.hpp"

namespace dive {

void ThirdPersonSwimmer::UpdateAnimator(Vec3 move) {
    const float dt = time::frameSeconds();
    m_Animator->setFloat("Forward", m_ForwardAmount, 0.1f, dt);
    m_Animator->setFloat("Turn", m_TurnAmount, 0.1f, dt);
    m_Animator->setBool("Crouch", m_Crouching);
    m_Animator->setBool("OnGround", m_IsGrounded);
    m_Animator->setBool("IsSwimming", m_IsSwimming);
    if (!m_IsGrounded && !m_IsSwimming) m_Animator->setFloat("Jump", m_Rigidbody->velocity().y);

    // The leg that leads a jump is the one in front at this point of the walk cycle.
    const float runCycle = scalar::repeat(m_Animator->normalizedTime() + m_RunCycleLegOffset, 1.0f);
    const float jumpLeg = (runCycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) m_Animator->setFloat("JumpLeg", jumpLeg);

    m_Animator->speed = (m_IsGrounded && move.sqrLength() > 0.0f) ? m_AnimSpeedMultiplier : 1.0f;
}

}  // namespace dive

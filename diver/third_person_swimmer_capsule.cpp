// Crouching: the capsule halves while the diver crouches on the ground, and stays crouched under low
// headroom.
#include "diver/third_person_swimmer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

bool ThirdPersonSwimmer::HeadroomBlocked() const {
    const float r = m_Capsule->radius() * k_Half;
    const Vec3 up = object().up();
    // Triggers leave room to stand; only solid things overhead keep the diver down.
    return Physics::sphereCast(m_Rigidbody->position() + up * r, r, up, m_CapsuleHeight - r,
                               kDefaultRaycastLayers, QueryTriggers::Ignore)
        .has_value();
}

void ThirdPersonSwimmer::ScaleCapsuleForCrouching(float crouch) {
    if (m_IsGrounded && crouch > 0.0f) {
        if (m_Crouching) return;
        // From the configured shape, so a capsule can never be halved twice.
        m_Capsule->setHeight(m_CapsuleHeight * 0.5f);
        m_Capsule->setCenter(m_CapsuleCenter * 0.5f);
        m_Crouching = true;
        return;
    }
    if (HeadroomBlocked()) {
        m_Crouching = true;
        return;
    }
    m_Capsule->setHeight(m_CapsuleHeight);
    m_Capsule->setCenter(m_CapsuleCenter);
    m_Crouching = false;
}

void ThirdPersonSwimmer::PreventStandingInLowHeadroom() {
    if (!m_Crouching && HeadroomBlocked()) m_Crouching = true;
}

}  // namespace dive

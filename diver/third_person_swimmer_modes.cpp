// The three modes of the motor (standing, swimming, falling through air), the ground check that picks between
// standing and the others, and the animation's ground movement.
#include <cmath>

#include "diver/site_boundary.hpp"
#include "diver/third_person_swimmer.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

void ThirdPersonSwimmer::CheckGroundStatus() {
    const Vec3 origin = object().position() + Vec3{0.0f, kProbeLift, 0.0f};
    // Trigger volumes are not ground, whatever their tag; a solid collider tagged "Water" is not either.
    const auto hits = Physics::raycastAll(origin, Vec3::down(), m_GroundCheckDistance, kDefaultRaycastLayers,
                                          QueryTriggers::Ignore);
    bool found = false;
    for (const RaycastHit& hit : hits) {
        const Collider* c = hit.collider.get();
        if (!c || WaterVolumes::IsWater(*c) || hit.body == m_Rigidbody) continue;
        // Deep under the float level the lift is strong: touching the seabed there is swimming, not standing.
        if (floaterBuoy->forceFactor < floaterBuoy->floatHeight) {
            m_GroundNormal = hit.normal;
            found = true;
        }
    }
    m_IsGrounded = found;
    m_Animator->applyRootMotion = found;
    if (!found) m_GroundNormal = Vec3::up();
}

void ThirdPersonSwimmer::HandleGroundedMovement(float crouch, bool jump) {
    // Only a clean jump: no descend input at all, and from the standing state (not crouched, not landing).
    if (!jump || crouch != 0.0f || !m_Animator->inState("Grounded")) return;
    const Vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->setVelocity({v.x, m_JumpPower, v.z});
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
    m_GroundCheckDistance = 0.1f;
}

void ThirdPersonSwimmer::HandleSwimmingMovement(float crouch, bool jump) {
    const Vec3 up = object().up();
    if (crouch > 0.0f) {
        // Descending wins over ascending.
        SetFloating(false);
        m_Rigidbody->setVelocity(-up * crouch);
    } else if (jump) {
        if (object().position().y < floaterBuoy->waterLevel - floaterBuoy->buoyancyCentreOffset.y)
            m_Rigidbody->setVelocity(up * kAscentSpeed);
        else
            SetFloating(true);  // at the float level the float and gravity take over
    } else if (!m_Rigidbody->useGravity()) {
        // Hovering after a descent: nothing may drift the diver up or down.
        Vec3 v = m_Rigidbody->velocity();
        v.y = 0.0f;
        m_Rigidbody->setVelocity(v);
    }
    m_GroundCheckDistance = m_OrigGroundCheckDistance;

    const float vertical = m_Rigidbody->velocity().y;
    m_Rigidbody->setVelocity(object().forward() * (m_ForwardAmount * kSwimSpeed) +
                             Vec3{0.0f, vertical, 0.0f});
}

void ThirdPersonSwimmer::HandleAirborneMovement() {
    // Gravity already pulls once; this adds the rest, as an acceleration so the diver's mass does not matter.
    const Vec3 g = Physics::gravity();
    m_Rigidbody->applyForce(g * m_GravityMultiplier - g, Push::SteadyMassless);
    // Rising, a short probe keeps the diver from standing again right after take-off; it still reaches past
    // the feet, or a diver that comes to rest without falling (pushed out of the ground after a hard landing)
    // would never stand again.
    m_GroundCheckDistance =
        m_Rigidbody->velocity().y < 0.0f ? m_OrigGroundCheckDistance : kProbeLift + kRisingProbeReach;
}

void ThirdPersonSwimmer::rootMotion() {
    if (!ready() || !m_IsGrounded) return;
    const float dt = time::frameSeconds();
    if (!(dt > 0.0f)) return;  // paused: no velocity from a zero step
    Vec3 v = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    v.y = m_Rigidbody->velocity().y;
    if (const SiteBoundary* edge = SiteBoundary::instance.get()) v = edge->HoldVelocity(object().position(), v);
    m_Rigidbody->setVelocity(v);
}

}  // namespace dive

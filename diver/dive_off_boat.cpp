/*
 * Runs the jump as a one-way sequence and then hands the diver over to swimming. The first update
 * starts the animation, later updates push the diver sideways until the animator reports its final
 * state, and FinishDiving then runs once. Meanwhile rootMotion records the animation's speed,
 * which FinishDiving needs as the launch velocity.
 */
#include "diver/dive_off_boat.hpp"

#include <string_view>

#include "diver/swimmer_driver.hpp"
#include "diver/third_person_swimmer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(DiveOffBoat);

Ref<DiveOffBoat> DiveOffBoat::instance;

namespace {
// The boat's floating components are looked up by name: a boat may have either, both or neither.
void SetEnabledByType(SceneObject* o, std::string_view type, bool on) {
    if (!o) return;
    for (const auto& c : o->components())
        if (!c->destroyPending() && type == c->typeName()) c->setEnabled(on);
}
}  // namespace

void DiveOffBoat::visit(Fields& f) { f("movemenetController", movemenetController); }

void DiveOffBoat::start() {
    instance = this;
    m_Animator = getComponent<AnimationController>();
    m_Rigidbody = getComponent<PhysicsBody>();
    m_Capsule = getComponent<CapsuleCollider>();
    diveForce = 0.1f;
}

void DiveOffBoat::destroyed() {
    // A later diver may already have taken the handle, so only its current holder clears it.
    if (instance.get() == this) instance.reset();
}

void DiveOffBoat::update() {
    const float dt = time::frameSeconds();
    if (!hasDived) {
        hasDived = true;
        if (AnimationController* a = m_Animator.get()) {
            a->setBool("ShouldDive?", true);
            a->applyRootMotion = false;
        }
    }
    if (hasDived && !finishedDiving) {
        diveForce += dt;
        // The push grows with time: 1.4 s into the jump diveForce is 1.5, so the diver slides at
        // 10 * 0.5 = 5 units per second along the parent's x axis.
        if (diveForce > 1.0f)
            object().setLocalPosition(object().localPosition() + Vec3{1, 0, 0} * (dt * 10.0f * (diveForce - 1.0f)));
    }
    AnimationController* a = m_Animator.get();
    if (a && a->inState("FinishedDiving") && hasDived && !finishedDiving) {
        finishedDiving = true;
        FinishDiving();
    }
}

void DiveOffBoat::FinishDiving() {
    // Taken before the diver is detached below, since the deck's motion and the boat's components
    // are reached through the parent.
    SceneObject* boat = object().parent();
    // A deck that rides the waves carries the diver with it: the jump leaves with the deck's own motion added.
    Vec3 deck;
    if (boat)
        if (const PhysicsBody* hull = boat->getComponent<PhysicsBody>(); hull && !hull->isKinematic())
            deck = hull->velocityAtPoint(object().position());
    SetEnabledByType(boat, "Buoyancy", false);
    SetEnabledByType(boat, "OceanLevel", true);
    object().setParent(nullptr, true);
    if (PhysicsBody* b = m_Rigidbody.get()) {
        // The body must stop being kinematic before it is given the launch velocity, or it would
        // not keep it.
        b->setKinematic(false);
        b->setUseGravity(true);
        b->setVelocity(rootVelocity_ + deck);
    }
    if (CapsuleCollider* c = m_Capsule.get()) c->setEnabled(true);
    if (AnimationController* a = m_Animator.get()) a->setController(movemenetController);
    if (auto* swimmer = getComponent<ThirdPersonSwimmer>()) swimmer->setEnabled(true);
    if (auto* controller = getComponent<SwimmerDriver>()) controller->setEnabled(true);
    setEnabled(false);
}

void DiveOffBoat::rootMotion() {
    const float dt = time::frameSeconds();
    // A frame of no length would divide by zero below; the last recorded velocity stays in place.
    if (dt <= 0.0f) return;
    if (!m_Animator) return;
    rootVelocity_ = m_Animator->deltaPosition() / dt;
    if (PhysicsBody* b = m_Rigidbody.get()) b->setVelocity(rootVelocity_);
}

}  // namespace dive

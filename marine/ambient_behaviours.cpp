/*
 * Holds independent behaviours that act on their own object, with no state shared between them.
 * The moving ones scale their step by the frame time, so their speed does not depend on the frame
 * rate; the others do their work once, in start().
 */
#include "marine/ambient_behaviours.hpp"

#include <cmath>

#include "platform/animation/clip_player.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(MoveForward);
REEFDIVE_COMPONENT(Rotate);
REEFDIVE_COMPONENT(RandomAnimationStart);
REEFDIVE_COMPONENT(DestroyTimed);
REEFDIVE_COMPONENT(DisableCollisions);

void MoveForward::update() {
    SceneObject& o = object();
    o.setLocalPosition(o.localPosition() - Vec3{0, 0, 1} * time::frameSeconds() * 1.0f);
}

void Rotate::visit(Fields& f) { f("angle", angle); }

// Replaces whatever the field held with the object's own orientation.
void Rotate::start() { angle = object().eulerAngles(); }

void Rotate::update() {
    // Kept in [0, 360) so that a spinner left running for hours still turns smoothly in float.
    angle.y = std::fmod(angle.y + time::frameSeconds() * 100.0f, 360.0f);
    object().setEulerAngles(angle);
}

void RandomAnimationStart::start() {
    auto* player = getComponent<ClipPlayer>();
    if (!player) return;
    // Draws anew for each clip, so clips on one player can differ as well.
    for (ClipPlayer::State& s : player->states()) s.time = static_cast<double>(random::range(0, 3));
}

void DestroyTimed::visit(Fields& f) { f("time", time); }

// The delay is handed over here, so changing time later has no effect.
void DestroyTimed::start() { destroy(&object(), time); }

}  // namespace dive

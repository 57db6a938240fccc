/*
 * Each physics step compares the diver's world height with a band around the cruise height and
 * turns the result into one first-person move for the motor.
 */
#include "diver/swimmer_autopilot.hpp"

#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
REEFDIVE_COMPONENT(SwimmerAutopilot);

void SwimmerAutopilot::visit(Fields& f) {
    f("swimmer", swimmer);
    f("cruiseHeight", cruiseHeight);
    f("tolerance", tolerance);
    f("descend", descend);
    f("forward", forward);
    f("turn", turn);
}

void SwimmerAutopilot::start() {
    if (!swimmer) swimmer = getComponent<ThirdPersonSwimmer>();
    if (!swimmer)
        logWarning("SwimmerAutopilot on '", object().path(), "' has no ThirdPersonSwimmer to drive");
}

void SwimmerAutopilot::physicsStep() {
    ThirdPersonSwimmer* s = swimmer.get();
    if (!s || !s->enabledAndActive()) return;
    const SceneObject& diver = s->object();
    const float y = diver.position().y;
    // With the defaults the band runs from -8.5 to -7.5: at -7 the diver descends with value 2, at
    // -9 it rises, and in between it does neither.
    const float crouch = y > cruiseHeight + tolerance ? descend : 0.0f;
    const bool rise = y < cruiseHeight - tolerance;
    s->MoveFirstPerson(diver.forward() * forward + diver.right() * turn, crouch, rise);
}

}  // namespace dive

/*
 * Offsets the picture by the heading as a fraction of a full turn: 90 degrees gives 0.25. Without
 * strip or player nothing changes.
 */
#include "exploration/simple_compass.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(SimpleCompass);

void SimpleCompass::visit(Fields& f) {
    f("compass", compass);
    f("player", player);
}

void SimpleCompass::update() {
    RawImage* strip = compass.get();
    const SceneObject* p = player.get();
    if (!strip || !p) return;
    strip->uvRect = {p->eulerAngles().y / 360.0f, 0.0f, 1.0f, 1.0f};
}

}  // namespace dive

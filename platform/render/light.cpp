/*
 * Lights enter a shared registry while they live, and the sun is picked from it.
 */
#include "platform/render/light.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(Light);

Light::Light() {
    enter(this);
}
Light::~Light() {
    leave(this);
}

void Light::visit(Fields& f) {
    f("color", color);
    f("intensity", intensity);
}

Vec3 Light::direction() const {
    return object().forward();
}

// Nothing is cached, so a light switched off stops counting at the next call.
Light* Light::sun() {
    for (Light* l : all())
        if (l->enabledAndActive()) return l;
    return nullptr;
}

}  // namespace dive

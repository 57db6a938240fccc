#include "floating/surface_followers.hpp"

#include <cmath>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(Boyant);
REEFDIVE_COMPONENT(OceanLevel);

void Boyant::visit(Fields& f) { f("buoyancy", buoyancy); }

void Boyant::start() {
    ocean.reset(OceanSurface::instance());
    hasChoppy = ocean && ocean->choppinessScale() > 0.0f;
    oldPos = object().position();
}

void Boyant::update() {
    OceanSurface* sea = ocean.get();
    if (!sea) return;  // a scene without a sea: nothing to follow
    if (!sea->buoyancyReady()) {
        object().setPosition(oldPos);
        return;
    }
    const Vec3 p = object().position();
    const float d = hasChoppy ? sea->smoothSidewaysDisplacement(p.x, p.z) : 0.0f;
    const float h = sea->smoothWaterHeight(p.x - d, p.z);
    // A height the sea cannot vouch for leaves the object where it last was.
    if (!std::isfinite(h)) {
        object().setPosition(oldPos);
        return;
    }
    oldPos = Vec3(p.x, h + buoyancy, p.z);
    object().setPosition(oldPos);
}

void OceanLevel::visit(Fields& f) {
    f("waterLevel", waterLevel);
    f("prevY", prevY);
}

float OceanLevel::Target(OceanSurface& sea, float x, float z) {
    const float sum = sea.waterHeight(x, z) + sea.waterHeight(x - 10, z) + sea.waterHeight(x + 10, z) +
                      sea.waterHeight(x, z - 10) + sea.waterHeight(x, z + 10);
    return sum / 5.0f * sea.object().worldScale().y;
}

void OceanLevel::update() {
    OceanSurface* sea = OceanSurface::instance();
    if (!sea) return;
    if (!bodyHeld_) {
        if (PhysicsBody* b = getComponent<PhysicsBody>(); b && !b->isKinematic()) {
            b->setVelocity({});
            b->setAngularVelocity({});
            b->setKinematic(true);
        }
        bodyHeld_ = true;
    }
    SceneObject& self = object();
    const Vec3 p = self.position();
    const float target = Target(*sea, p.x, p.z);
    // The gap shrinks by the frame's share of it; a frame longer than a second lands on the target, not past it.
    if (std::isfinite(target)) waterLevel += std::min(time::frameSeconds(), 1.0f) * (target - waterLevel);
    self.setPosition({p.x, waterLevel, p.z});
    self.setEulerAngles({0, self.eulerAngles().y, 0});
}

}  // namespace dive

#include "diver/floater.hpp"

#include "platform/log/log.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
REEFDIVE_COMPONENT(Floater);

void Floater::visit(Fields& f) {
    f("waterLevel", waterLevel);
    f("floatHeight", floatHeight);
    f("buoyancyCentreOffset", buoyancyCentreOffset);
    f("bounceDamp", bounceDamp);
    f("buoyUp", buoyUp);
}

void Floater::start() {
    body_ = getComponent<PhysicsBody>();
    if (!body_) logWarning("Floater on '", object().path(), "' has no PhysicsBody to lift");
}

Vec3 Floater::liftPoint() const {
    Vec3 origin = body_ ? body_->position() : object().position();
    return origin + object().rotation() * buoyancyCentreOffset;
}

void Floater::physicsStep() {
    if (!body_) return;
    if (!(floatHeight > 0.0f)) {
        // A zero or negative height would divide by zero or push the diver down: no lift at all is safer.
        if (!warnedHeight_)
            logWarning("Floater on '", object().path(), "': floatHeight must be above 0 (got ", floatHeight,
                       "); the float is off");
        warnedHeight_ = true;
        forceFactor = 0.0f;
        return;
    }
    const Vec3 point = liftPoint();
    forceFactor = 1.0f - (point.y - waterLevel) / floatHeight;
    if (forceFactor > 0.0f && buoyUp) {
        // An acceleration, not a force: the diver floats at the same level whatever its mass.
        const Vec3 lift = -Physics::gravity() * (forceFactor - body_->velocity().y * bounceDamp);
        body_->applyForceAtPoint(lift, point, Push::SteadyMassless);
    }
}

}  // namespace dive

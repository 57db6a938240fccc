/*
 * Eases an object toward a point behind and above its target, then turns it to face the target.
 * The following runs in the physics step; the frame update only watches for Escape, which quits
 * the program.
 */
#include "diver/smooth_follow.hpp"

#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(SmoothFollow);

void SmoothFollow::visit(Fields& f) {
    f("target", target);
    f("distance", distance);
    f("height", height);
    f("damping", damping);
    f("smoothRotation", smoothRotation);
    f("rotationDamping", rotationDamping);
}

Vec3 SmoothFollow::wantedPosition() const {
    const SceneObject* t = target.get();
    // The offset is in the target's own space, so the wanted point swings round as the target
    // turns. Without a target the object's own position is returned.
    return t ? t->localToWorldPoint({0.0f, height, -distance}) : object().position();
}

void SmoothFollow::physicsStep() {
    SceneObject* t = target.get();
    if (!t) {
        if (!warnedNoTarget_) logWarning("SmoothFollow on '", object().path(), "' has no target to follow");
        warnedNoTarget_ = true;
        return;
    }
    const float dt = time::frameSeconds();
    SceneObject& self = object();
    // Each step closes a share of the gap: with dt 0.02 and damping 5 that is a tenth.
    self.setPosition(Vec3::lerp(self.position(), wantedPosition(), dt * damping));

    // Measured after the move, so the view is aimed from the new position.
    const Vec3 toTarget = t->position() - self.position();
    // Sitting right on the target there is no direction to look along; keep the last view.
    if (toTarget.sqrLength() < kEpsilon * kEpsilon) return;
    if (smoothRotation) {
        const Quat goal = Quat::lookRotation(toTarget, t->up());
        self.setRotation(Quat::slerp(self.rotation(), goal, dt * rotationDamping));
    } else {
        self.lookAt(t->position(), t->up());
    }
}

void SmoothFollow::update() {
    if (input::keyPressed(Key::Escape)) Device::quit();
}

}  // namespace dive

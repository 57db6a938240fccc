#include "exploration/location_pointer.hpp"

#include <algorithm>
#include <cmath>

#include "diver/dive_goal.hpp"
#include "exploration/chest_tally.hpp"
#include "platform/math/scalar.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(LocationPointer);

std::vector<Ref<SceneObject>> LocationPointer::chests;

namespace {
constexpr float kNoChestFarther = 100000.0f;
}

void LocationPointer::visit(Fields& f) {
    f("compass", compass);
    f("diver", diver);
    f("obj", obj);
}

void LocationPointer::created() {
    chests.clear();
    ChestTally::enterScene(object().sceneId());
    // The autopilot follows the pointer's own choice of chest.
    DiveGoal::nearest() = &LocationPointer::NearestChest;
}

std::optional<Vec3> LocationPointer::NearestChest(Vec3 from) {
    float best = kNoChestFarther;
    std::optional<Vec3> target;
    for (const Ref<SceneObject>& c : chests) {
        const SceneObject* chest = c.get();
        if (!chest) continue;  // gone with its scene
        const float d = Vec3::distance(chest->position(), from);
        if (d < best) {
            best = d;
            target = chest->position();
        }
    }
    return target;
}

std::optional<float> LocationPointer::PointerAngle(Vec3 diverPosition, Vec3 diverForward, Vec3 target) {
    Vec3 d = target - diverPosition;
    d.y = 0.0f;
    d = d.normalized();
    if (d == Vec3{}) return std::nullopt;
    // The heading is the forward's horizontal part made unit length: a diver pitched up or down still heading
    // at the chest sees the marker in the middle (unnormalised, its shorter length bent the angle outward).
    Vec3 f = diverForward;
    f.y = 0.0f;
    f = f.normalized();
    if (f == Vec3{}) return std::nullopt;  // facing straight up or down: no heading to measure from
    // Rounding can push a dot of unit vectors a hair past 1, where arccos has no answer.
    float a = std::acos(scalar::clamp(f.x * d.x + f.z * d.z, -1.0f, 1.0f));
    if (f.z * d.x - f.x * d.z < 0.0f) a = -a;
    return a;
}

void LocationPointer::update() {
    std::erase_if(chests, [](const Ref<SceneObject>& c) { return !c; });
    if (chests.empty()) {
        destroy(&object());
        return;
    }
    const SceneObject* d = diver.get();
    UiRect* marker = getComponent<UiRect>();
    if (!d || !marker) return;
    const float w = compass ? compass->width() : 0.0f;
    const Vec3 target = NearestChest(d->position()).value_or(Vec3{});
    // Straight above a chest the marker stays where it was rather than jump to a side.
    if (std::optional<float> a = PointerAngle(d->position(), d->forward(), target)) {
        const Vec3 p = marker->localPosition();
        marker->setLocalPosition({w * *a * 0.5f / kPi, p.y, 0.0f});
    }
}

}  // namespace dive

/*
 * Keeps the touched colliders in order of entry and drops those of removed volumes before the
 * level is read, so the newest one left sets it.
 */
#include "diver/water_volumes.hpp"

#include <algorithm>

#include "platform/scene/scene_object.hpp"

namespace dive {

float WaterVolumes::LevelOf(const Collider& c) {
    return c.object().position().y;
}

void WaterVolumes::prune() const {
    // A volume removed from the scene reads empty; it no longer holds anyone.
    std::erase_if(inside_, [](const Ref<Collider>& r) { return !r; });
}

bool WaterVolumes::touch(Collider& c) {
    prune();
    // A repeated touch keeps its old place, so staying in an older volume cannot take the level
    // over from a newer one.
    for (auto& r : inside_)
        if (r.get() == &c) return false;
    inside_.emplace_back(&c);
    return true;
}

void WaterVolumes::leave(const Collider& c) {
    prune();
    std::erase_if(inside_, [&c](const Ref<Collider>& r) { return r.get() == &c; });
}

bool WaterVolumes::any() const {
    prune();
    return !inside_.empty();
}

std::optional<float> WaterVolumes::level() const {
    prune();
    if (inside_.empty()) return std::nullopt;
    return LevelOf(*inside_.back());
}

}  // namespace dive

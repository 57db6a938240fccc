#pragma once
// The water volumes a swimmer is inside. Volumes may overlap (a lagoon opening into the sea), so leaving one
// does not mean leaving the water, and the float level comes from a volume the swimmer is still in.
#include <optional>
#include <vector>

#include "platform/physics/collider.hpp"
#include "platform/scene/life.hpp"

namespace dive {

class WaterVolumes {
public:
    // The tag that marks a trigger volume as water.
    static constexpr const char* kTag = "Water";
    static bool IsWater(const Collider& c) { return c.compareTag(kTag); }
    // The float level a volume gives: the world height of its object's origin.
    static float LevelOf(const Collider& c);

    // Notes that the swimmer touches `c`; true when it was not known yet.
    bool touch(Collider& c);
    // Notes that the swimmer left `c`.
    void leave(const Collider& c);
    bool any() const;
    // The level of the volume entered last among those still touched.
    std::optional<float> level() const;
    void clear() { inside_.clear(); }

private:
    void prune() const;
    mutable std::vector<Ref<Collider>> inside_;
};

}  // namespace dive

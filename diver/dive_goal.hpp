#pragma once
// What the dive is for, as the diver's side may ask it without knowing the exploration side: the goal nearest to a
// point (the nearest chest not found yet, as the dive screen's pointer shows it). The exploration side fills it in
// when a dive screen comes up; the autopilot follows it.
#include <functional>
#include <optional>

#include "platform/math/vec.hpp"

namespace dive {

struct DiveGoal {
    using Finder = std::optional<Vec3> (*)(Vec3 from);
    // Empty when no dive screen has said where its goals are.
    static Finder& nearest();
};

}  // namespace dive

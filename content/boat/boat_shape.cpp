/*
 * Gives the hull's outline as pure functions of z, so meshes and colliders that sample them agree.
 */
#include "content/boat/boat_shape.hpp"

#include <algorithm>
#include <cmath>

namespace dive::boat {

namespace {
constexpr float kShoulderZ = 0.5f;  // where the bow starts to narrow
}

float halfWidth(float z) {
    if (z <= kShoulderZ) return kHalfBeam - 0.1f * std::clamp((kShoulderZ - z) / (kShoulderZ - kSternZ), 0.0f, 1.0f);
    const float s = std::clamp((z - kShoulderZ) / (kBowZ - kShoulderZ), 0.0f, 1.0f);
    // A quarter ellipse: 1.6 at the shoulder, about 1.39 at z = 2.5, and 0 from the bow onward.
    return kHalfBeam * std::sqrt(std::max(0.0f, 1.0f - s * s));
}

float sheerAt(float z) {
    const float s = std::max(0.0f, (z - kShoulderZ) / (kBowZ - kShoulderZ));
    return 1.05f + 0.45f * s * s;
}

float keelAt(float z) {
    const float s = std::max(0.0f, (z - 1.0f) / (kBowZ - 1.0f));
    return -0.75f + 0.55f * s * s;
}

}  // namespace dive::boat

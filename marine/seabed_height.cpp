/*
 * Looks up the seabed height at a point, first in the generated terrain and, failing that, with a
 * ray cast.
 */
#include "marine/seabed_height.hpp"

#include <cmath>

#include "content/seabed/seabed_terrain.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

std::optional<float> terrainHeightAt(float x, float z) {
    if (const SeabedTerrain* t = SeabedTerrain::active()) {
        const Vec2 c = t->centre();
        const float h = t->halfSize();
        // The covered area is a square, edges included; the centre's y is compared with world z.
        if (std::fabs(x - c.x) <= h && std::fabs(z - c.y) <= h) return t->field().heightAt(x, z);
    }
    return std::nullopt;
}

std::optional<float> seabedHeightAt(float x, float z) {
    if (const auto h = terrainHeightAt(x, z)) return h;
    // The ray runs from y = 500 down to y = -1500.
    for (const RaycastHit& hit : Physics::raycastAll({x, 500.0f, z}, Vec3::down(), 2000.0f, kDefaultRaycastLayers,
                                                     QueryTriggers::Ignore))
        if (!hit.body) return hit.point.y;
    return std::nullopt;
}

}  // namespace dive

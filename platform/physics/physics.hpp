#pragma once
// World queries and settings of the physics runtime.
//
// Queries see the colliders where the last physics step (or SyncTransforms) left them; colliders added since
// are included at once, and colliders switched off (or on inactive objects) are left out at once; a collider
// switched back on returns with the next step. Rays and sphere casts ignore colliders they start inside of
// (so a diver's ground probe from inside its own capsule sees only the ground). Triggers are reported unless
// QueryTriggers::Ignore is given. An infinite maxDistance is allowed. A zero direction finds nothing.
#include <limits>
#include <optional>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/physics/layers.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace dive::Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The nearest hit along the ray.
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide);
// Many short rays within one box (a school's obstacle probes, every frame): the colliders that could be hit are
// found once, and each ray is tried against those alone instead of the whole world. The same hits as raycast();
// a ray that leaves the box (or any ray, when the box holds more than a few dozen colliders) is cast against the
// whole world. Good until colliders are added or moved: make one per pass and let it go.
class RaycastRegion {
public:
    RaycastRegion(Vec3 lo, Vec3 hi, int layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::Collide);
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance) const;
    // How many colliders the box holds (for tests and benchmarks).
    size_t candidates() const { return candidates_.size(); }

private:
    Vec3 lo_, hi_;
    int mask_;
    QueryTriggers triggers_;
    bool valid_ = false;
    std::vector<const void*> candidates_;  // the world's collision objects whose boxes meet the region
};

// One hit per collider along the ray (its nearest), sorted by distance.
std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggers triggers = QueryTriggers::Collide);
// The first collider a sphere of `radius` touches when moved from origin along direction.
std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = kInfinity,
                                     int layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);

// World gravity, (0, -9.81, 0) by default.
Vec3 gravity();
void setGravity(Vec3 g);

// The layer collision matrix: which pairs of layers collide (and report triggers). All pairs do by default.
void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool getIgnoreLayerCollision(int layerA, int layerB);
// The layers that `layer` collides with, as a mask; setting it updates the other layers' rows to match.
int layerCollisionMask(int layer);
void setLayerCollisionMask(int layer, int mask);

// Moves every collider and body whose object moved since the last step, so queries see it now.
void syncTransforms();
// Default gravity and matrix (a fresh process, for tests and shutdown).
void resetSettings();

}  // namespace dive::Physics

// Gravity, the layer collision matrix and explicit syncs.
#include "platform/log/log.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/physics.hpp"

namespace dive::Physics {
namespace {

using physics_detail::PhysicsWorld;

// Callers return before a bad index can reach the world's layer rows, which setLayersCollide reads
// and writes unchecked; what names the public call in the log.
bool validLayer(const char* what, int layer) {
    if (layer >= 0 && layer < kLayerCount) return true;
    logError("Physics::", what, ": layer ", layer, " is outside 0..", kLayerCount - 1);
    return false;
}

}  // namespace

Vec3 gravity() {
    return PhysicsWorld::get().gravity();
}
void setGravity(Vec3 g) {
    PhysicsWorld::get().setGravity(g);
}

void ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!validLayer("IgnoreLayerCollision", layerA) || !validLayer("IgnoreLayerCollision", layerB)) return;
    // The matrix stores which layers collide, so the flag is inverted. A change only marks the
    // filters dirty; Bullet's proxies are refreshed at the next flush.
    PhysicsWorld::get().setLayersCollide(layerA, layerB, !ignore);
}

bool getIgnoreLayerCollision(int layerA, int layerB) {
    if (!validLayer("GetIgnoreLayerCollision", layerA) || !validLayer("GetIgnoreLayerCollision", layerB))
        return false;
    return !PhysicsWorld::get().layersCollide(layerA, layerB);
}

int layerCollisionMask(int layer) {
    if (!validLayer("LayerCollisionMask", layer)) return 0;
    return static_cast<int>(PhysicsWorld::get().layerRow(layer));
}

// The row is written pair by pair, so the matrix stays symmetric: mask 0 for layer 3 also clears
// bit 3 in the other layers' rows.
void setLayerCollisionMask(int layer, int mask) {
    if (!validLayer("SetLayerCollisionMask", layer)) return;
    PhysicsWorld::get().setLayerRow(layer, static_cast<uint32_t>(mask));
}

void syncTransforms() {
    PhysicsWorld::get().syncTransforms();
}

void resetSettings() {
    PhysicsWorld::get().resetSettings();
}

}  // namespace dive::Physics

// Gravity, the layer collision matrix and explicit syncs.
#include "platform/log/log.hpp"
#include "platform/physics/internal/physics_world.hpp"
#include "platform/physics/physics.hpp"

namespace dive::Physics {
namespace {

using physics_detail::PhysicsWorld;

bool ValidLayer(const char* what, int layer) {
    if (layer >= 0 && layer < kLayerCount) return true;
    LogError("Physics::", what, ": layer ", layer, " is outside 0..", kLayerCount - 1);
    return false;
}

}  // namespace

Vec3 gravity() {
    return PhysicsWorld::get().gravity();
}
void setGravity(Vec3 g) {
    PhysicsWorld::get().setGravity(g);
}

void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer("IgnoreLayerCollision", layerA) || !ValidLayer("IgnoreLayerCollision", layerB)) return;
    PhysicsWorld::get().setLayersCollide(layerA, layerB, !ignore);
}

bool GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer("GetIgnoreLayerCollision", layerA) || !ValidLayer("GetIgnoreLayerCollision", layerB))
        return false;
    return !PhysicsWorld::get().layersCollide(layerA, layerB);
}

int LayerCollisionMask(int layer) {
    if (!ValidLayer("LayerCollisionMask", layer)) return 0;
    return static_cast<int>(PhysicsWorld::get().layerRow(layer));
}

void SetLayerCollisionMask(int layer, int mask) {
    if (!ValidLayer("SetLayerCollisionMask", layer)) return;
    PhysicsWorld::get().setLayerRow(layer, static_cast<uint32_t>(mask));
}

void SyncTransforms() {
    PhysicsWorld::get().syncTransforms();
}

void ResetSettings() {
    PhysicsWorld::get().resetSettings();
}

}  // namespace dive::Physics

/*
 * Forwards the engine's fixed step, scene unload and shutdown to the single PhysicsWorld; the
 * install function hands back a system the engine already holds instead of adding a second one.
 */
#include "platform/physics/physics_system.hpp"

#include <memory>

#include "platform/physics/internal/physics_world.hpp"

namespace dive {

void PhysicsSystem::fixedStep(float dt) {
    physics_detail::PhysicsWorld::get().step(dt);
}
void PhysicsSystem::sceneUnloaded() {
    physics_detail::PhysicsWorld::get().sceneUnloaded();
}
void PhysicsSystem::shutdown() {
    physics_detail::PhysicsWorld::get().shutdown();
}

PhysicsSystem& installPhysicsSystem() {
    if (auto* existing = Engine::get().system<PhysicsSystem>()) return *existing;
    auto system = std::make_shared<PhysicsSystem>();
    Engine::get().addSystem(system);
    return *system;
}

}  // namespace dive

#include "platform/physics/physics_system.hpp"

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

}  // namespace dive

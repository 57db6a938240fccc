#pragma once
// The engine system that runs the physics world: one simulation step per fixed step, then the trigger
// callbacks. Install once: Engine::get().addSystem(std::make_shared<PhysicsSystem>()).
#include "platform/time/loop.hpp"

namespace dive {

class PhysicsSystem final : public EngineSystem {
public:
    int order() const override { return -100; }
    const char* name() const override { return "physics"; }
    void fixedStep(float dt) override;
    void sceneUnloaded() override;
    void shutdown() override;
};

PhysicsSystem& InstallPhysicsSystem();

}  // namespace dive

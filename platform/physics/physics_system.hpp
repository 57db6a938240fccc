#pragma once
// The engine system that runs the physics world: one simulation step per fixed step, then the trigger
// callbacks. installPhysicsSystem() adds it unless it is there already (two would step the world twice).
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

PhysicsSystem& installPhysicsSystem();

}  // namespace dive

#pragma once
// Small scenes built in code for the physics tests: a seabed, a water volume tagged "Water", a diver capsule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/terrain_collider.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "tests/support/vec_near.hpp"

namespace dive::test {

inline constexpr float kDt = 0.02f;
inline constexpr float kG = 9.81f;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        installPhysicsSystem();
        installPhysicsSystem();  // a second install is harmless (gravity tests would see a double step)
        previousSink_ = setLogSink([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Plain) problems.emplace_back(text);
        });
        setLogQuiet(true);
    }
    void TearDown() override {
        Engine::get().reset();
        setLogSink(previousSink_);
        setLogQuiet(false);
    }
    // A fresh world in the middle of a table of cases.
    static void Restart() {
        Engine::get().reset();
        installPhysicsSystem();
    }
    // Frames of one fixed step each.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::get().runFrame(kDt);
    }
    bool logged(std::string_view part) const {
        for (auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> problems;

private:
    LogSink previousSink_;
};

inline SceneObject* MakeBox(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
    SceneObject* o = createObject(name);
    o->setPosition(position);
    o->setLayer(layer);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
}

// A flat seabed box whose top is at height `top`.
inline SceneObject* MakeSeabed(float top = 0.0f) {
    return MakeBox("Seabed", {0, top - 1.0f, 0}, {200, 2, 200});
}

// A heightfield over [-half, half] in x and z with height h(x, z).
template <class Fn>
SceneObject* MakeTerrain(float half, int count, Fn h) {
    SceneObject* o = createObject("Terrain");
    auto* t = o->addComponent<TerrainCollider>();
    std::vector<float> heights(static_cast<size_t>(count * count));
    float step = 2.0f * half / float(count - 1);
    for (int z = 0; z < count; ++z)
        for (int x = 0; x < count; ++x)
            heights[static_cast<size_t>(z * count + x)] = h(-half + x * step, -half + z * step);
    t->setHeights(count, count, std::move(heights));
    t->setSize(2.0f * half, 2.0f * half);
    t->setOrigin({-half, 0, -half});
    return o;
}

// A flat square of two triangles facing up.
inline SceneObject* MakeMeshFloor(float half, float height) {
    SceneObject* o = createObject("MeshFloor");
    o->addComponent<MeshCollider>()->setMesh(
        {{-half, height, -half}, {-half, height, half}, {half, height, half}, {half, height, -half}},
        {0, 1, 2, 0, 2, 3});
    return o;
}

inline SceneObject* MakeWater(Vec3 center, Vec3 size) {
    SceneObject* o = MakeBox("Water", center, size);
    o->setTag("Water");
    o->getComponent<BoxCollider>()->setTrigger(true);
    return o;
}

// The diver: a body with locked rotation and a 2 m capsule standing on the object's origin.
inline SceneObject* MakeDiver(Vec3 feet, const std::string& name = "Diver") {
    SceneObject* o = createObject(name);
    o->setPosition(feet);
    auto* capsule = o->addComponent<CapsuleCollider>();
    capsule->setRadius(0.4f);
    capsule->setHeight(1.8f);
    capsule->setCenter({0, 0.9f, 0});
    o->addComponent<PhysicsBody>()->setTurnLocked(true);
    return o;
}

}  // namespace dive::test

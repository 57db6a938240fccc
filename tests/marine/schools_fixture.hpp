#pragma once
// Fish schools in small scenes built in code, loaded through the real loader and run by the real loop with
// physics, with the real worker thread. Every frame waits for the worker to fall idle, so runs are exact.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "marine/fish_flock_controller.hpp"
#include "marine/flock_main.hpp"
#include "marine/predator.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {

using json = nlohmann::json;

inline json V(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// A school object: its FishFlockController with the given fields over small defaults (silver fish).
inline json School(const std::string& name, Vec3 at, json fields) {
    json f = {{"fishTemplate", "fish_silver"}, {"fishAmount", 8}};
    if (fields.is_object()) f.update(fields);
    return {{"name", name}, {"position", V(at)}, {"components", json::array({{{"type", "FishFlockController"}, {"fields", f}}})}};
}

// A predator hunting `school`, its mouth a child `mouthAt` ahead of it (local units).
inline json Hunter(const std::string& name, Vec3 at, const std::string& school, json fields, Vec3 mouthAt = {0, 0, 1}) {
    json f = {{"controller", school}, {"mouth", name + "/Mouth"}, {"blood", "blood"}};
    if (fields.is_object()) f.update(fields);
    return {{"name", name},
            {"position", V(at)},
            {"components", json::array({{{"type", "Predator"}, {"fields", f}}})},
            {"children", json::array({{{"name", "Mouth"}, {"position", V(mouthAt)}}})}};
}

class SchoolsTest : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        Engine::get().reset();
        Engine::get().addSystem(std::make_shared<PhysicsSystem>());
        setAssetRoot(REEFDIVE_SOURCE_DIR "/assets");
        setLogQuiet(true);
        random::initState(7);
        FlockMain::SetRandomSeed(11);
        FlockMain::SetExact(true);  // as the runtime sets it for fixed-step runs
    }
    void TearDown() override {
        Engine::get().reset();
        setLogQuiet(false);
        FlockMain::SetExact(false);
        EXPECT_FALSE(FlockMain::HasThread()) << "the last school's destruction stops the worker";
    }

    void Load(const std::vector<json>& objects, const std::string& name = "schools_test") {
        json scene = {{"objects", objects}};
        SceneLoader::loadSceneFromText(scene.dump(), name + ".json", name);
    }
    static FishFlockController* SchoolNamed(const std::string& name) {
        SceneObject* o = findObject(name);
        return o ? o->getComponent<FishFlockController>() : nullptr;
    }
    // One frame, then the worker's calculation of any signal of it, callback included.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Engine::get().runFrame(kDt);
            ASSERT_TRUE(FlockMain::WaitUntilIdle());
        }
    }
};

}  // namespace dive::test

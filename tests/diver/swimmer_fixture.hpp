#pragma once
// Diver scenes for the motor tests: built as scene-file JSON and loaded through the real loader, run with the
// real physics and animation systems at one physics step per frame, the motor fed by a scripted move each
// step.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "diver/floater.hpp"
#include "diver/third_person_swimmer.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/animation/controller_loader.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"
#include "tests/support/vec_near.hpp"

namespace dive::test {

using nlohmann::json;

inline constexpr float kDt = 0.02f;
inline constexpr float kG = 9.81f;

// Names parameterised cases after their `name` field.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& p) const {
        return p.param.name;
    }
};

inline json V(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The move the dive controller would hand over this step, replayed every physics step while `on`.
class MoveScript final : public Component {
public:
    Ref<ThirdPersonSwimmer> motor;
    bool on = true;
    Vec3 move;  // world space, or the diver's own frame when `relative`
    bool relative = false;
    float crouch = 0.0f;
    bool jump = false;
    bool firstPerson = false;
    int calls = 0;

    void physicsStep() override {
        if (!on || !motor) return;
        Vec3 m = relative ? motor->object().localToWorldDirection(move) : move;
        ++calls;
        if (firstPerson)
            motor->MoveFirstPerson(m, crouch, jump);
        else
            motor->MoveThirdPerson(m, crouch, jump);
    }
};

struct DiverSpec {
    Vec3 at{0, -10, 0};
    float mass = 1.0f;
    float waterLevel = 0.0f;  // the float's configured level
    float floatHeight = 2.0f;
    Vec3 liftOffset{0, 1, 0};
    float bounceDamp = 0.05f;
    float groundCheck = 0.1f;
    bool motorEnabled = true;
    bool withMotor = true;
    bool buoyUp = true;
    json swimmer = json::object();  // more motor fields
};

inline json DiverObject(const DiverSpec& s) {
    json swimmer = {{"floaterBuoy", "Diver"}, {"m_GroundCheckDistance", s.groundCheck}};
    swimmer.update(s.swimmer);
    json diver = {
        {"name", "Diver"},
        {"position", V(s.at)},
        {"components", json::array({
                           {{"type", "PhysicsBody"}, {"fields", {{"mass", s.mass}}}},
                           {{"type", "CapsuleCollider"},
                            {"fields", {{"radius", 0.35}, {"height", 1.8}, {"center", V({0, 0.9f, 0})}}}},
                           {{"type", "AnimationController"}, {"fields", {{"controller", "diver"}}}},
                           {{"type", "Floater"},
                            {"fields",
                             {{"waterLevel", s.waterLevel},
                              {"floatHeight", s.floatHeight},
                              {"buoyancyCentreOffset", V(s.liftOffset)},
                              {"bounceDamp", s.bounceDamp},
                              {"buoyUp", s.buoyUp}}}},
                       })}};
    if (s.withMotor)
        diver["components"].push_back(
            {{"type", "ThirdPersonSwimmer"}, {"enabled", s.motorEnabled}, {"fields", swimmer}});
    return diver;
}

struct BoxSpec {
    std::string name = "Box";
    Vec3 at;
    Vec3 size{1, 1, 1};
    std::string tag = "";
    bool trigger = false;
    bool active = true;
    Vec3 euler;
};

inline json BoxObject(const BoxSpec& b) {
    return {{"name", b.name},
            {"tag", b.tag},
            {"active", b.active},
            {"position", V(b.at)},
            {"rotation", V(b.euler)},
            {"components", json::array({{{"type", "BoxCollider"},
                                         {"fields", {{"isTrigger", b.trigger}, {"size", V(b.size)}}}}})}};
}

// A flat solid floor whose top is at `top`.
inline json Floor(float top, const std::string& name = "Floor") {
    return BoxObject({.name = name, .at = {0, top - 1.0f, 0}, .size = {200, 2, 200}});
}

// A water volume tagged "Water": its origin (the float level it gives) at `level`, the box reaching down
// below it.
inline json Water(float level, const std::string& name = "Water", float depth = 60.0f) {
    return {{"name", name},
            {"tag", "Water"},
            {"position", V({0, level, 0})},
            {"components", json::array({{{"type", "BoxCollider"},
                                         {"fields",
                                          {{"isTrigger", true},
                                           {"center", V({0, -depth * 0.5f, 0})},
                                           {"size", V({200, depth, 200})}}}}})}};
}

class SwimmerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        Engine::get().addSystem(std::make_shared<PhysicsSystem>());
        installAnimationSystem();
        setAssetRoot(REEFDIVE_SOURCE_DIR "/assets");
        clearControllerCache();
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

    // Loads the objects as a scene and wires the scripted move to the diver's motor.
    void Load(const std::vector<json>& objects) {
        json scene = {{"objects", objects}};
        SceneLoader::loadSceneFromText(scene.dump(), "swimmer_test.json", "swimmer_test");
        TakeDiver();
        ASSERT_NE(diver, nullptr);
        script = diver->addComponent<MoveScript>();
        script->motor = motor;
    }
    // Finds the loaded scene's "Diver" and its parts; diver stays null when there is none.
    void TakeDiver() {
        diver = findObject("Diver");
        if (!diver) return;
        motor = diver->getComponent<ThirdPersonSwimmer>();
        body = diver->getComponent<PhysicsBody>();
        floater = diver->getComponent<Floater>();
        animator = diver->getComponent<AnimationController>();
        capsule = diver->getComponent<CapsuleCollider>();
    }
    // Frames of exactly one physics step each.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::get().runFrame(kDt);
    }
    static void Seconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }
    // Into the water (a volume reports contact after the first step), then one step down: the diver hovers.
    void Submerge() {
        Step(1);
        ASSERT_TRUE(motor->m_IsSwimming);
        Hold({}, 1.0f);
        Step(1);
        Hold({});
        ASSERT_FALSE(body->useGravity());
    }
    float Y() const { return diver->position().y; }
    // The diver's heading in degrees about the vertical axis, in (-180, 180].
    float Yaw() const { return scalar::deltaAngle(0.0f, diver->eulerAngles().y); }
    void Hold(Vec3 move, float crouch = 0.0f, bool jump = false) {
        script->move = move;
        script->crouch = crouch;
        script->jump = jump;
    }
    std::string Problems() const {
        std::string s;
        for (auto& p : problems) s += p + "\n";
        return s;
    }

    SceneObject* diver = nullptr;
    ThirdPersonSwimmer* motor = nullptr;
    PhysicsBody* body = nullptr;
    Floater* floater = nullptr;
    AnimationController* animator = nullptr;
    CapsuleCollider* capsule = nullptr;
    MoveScript* script = nullptr;
    std::vector<std::string> problems;

private:
    LogSink previousSink_;
};

}  // namespace dive::test

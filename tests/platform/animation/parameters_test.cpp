// Parameter values as the motor writes them: plain and damped floats, bools, triggers, and wrong names.
#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_support.hpp"

namespace dive {
namespace {

const char* kParams = R"({
  "parameters": [
    {"name": "Forward", "type": "Float", "default": 0.5},
    {"name": "OnGround", "type": "Bool", "default": true},
    {"name": "Hit", "type": "Trigger"}
  ],
  "states": [{"name": "Grounded"}]
})";

class Parameters : public test::AnimationTest {};

TEST_F(Parameters, StartAtTheirDefaults) {
    auto* ac = Controlled(kParams);
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), 0.5f);
    EXPECT_TRUE(ac->GetBool("OnGround"));
    EXPECT_FALSE(ac->GetBool("Hit"));
    EXPECT_TRUE(ac->HasParameter("Hit"));
    EXPECT_FALSE(ac->HasParameter("Turn"));
}

TEST_F(Parameters, PlainSetsTakeEffectAtOnce) {
    auto* ac = Controlled(kParams);
    ac->SetFloat("Forward", -0.25f);
    ac->SetBool("OnGround", false);
    ac->fireTrigger("Hit");
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), -0.25f);
    EXPECT_FALSE(ac->GetBool("OnGround"));
    EXPECT_TRUE(ac->GetBool("Hit"));
    ac->clearTrigger("Hit");
    EXPECT_FALSE(ac->GetBool("Hit"));
}

// Driven as the motor drives it: one damped set per fixed step.
std::vector<float> DampedRun(AnimationController* ac, float target, float damp, float dt, float seconds) {
    std::vector<float> out;
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
        ac->SetFloat("Forward", target, damp, dt);
        out.push_back(ac->GetFloat("Forward"));
    }
    return out;
}

TEST_F(Parameters, DampedFloatsApproachTheTargetWithoutOvershoot) {
    auto* ac = Controlled(kParams);
    ac->SetFloat("Forward", 0.0f);
    const std::vector<float> v = DampedRun(ac, 1.0f, 0.1f, 0.02f, 1.0f);
    for (size_t i = 1; i < v.size(); ++i) {
        EXPECT_GE(v[i], v[i - 1]) << "step " << i;
        EXPECT_LE(v[i], 1.0f) << "step " << i;
    }
    // A critically damped spring: a bit more than half way after one damp time, there after a handful.
    EXPECT_GT(v[4], 0.45f);
    EXPECT_LT(v[4], 0.75f);
    EXPECT_GT(v[24], 0.98f);
    EXPECT_NEAR(v.back(), 1.0f, 1e-3f);
}

TEST_F(Parameters, DampingDependsOnTimeNotOnTheStepSize) {
    auto* a = Controlled(kParams, "A");
    auto* b = Controlled(kParams, "B");
    a->SetFloat("Forward", 0.0f);
    b->SetFloat("Forward", 0.0f);
    const float fine = DampedRun(a, -1.0f, 0.1f, 0.01f, 0.12f).back();
    const float coarse = DampedRun(b, -1.0f, 0.1f, 0.04f, 0.12f).back();
    EXPECT_NEAR(fine, coarse, 0.03f);
    EXPECT_LT(fine, -0.5f);
}

TEST_F(Parameters, DampingTracksAMovingTargetAndAPlainSetStopsIt) {
    auto* ac = Controlled(kParams);
    ac->SetFloat("Forward", 0.0f);
    DampedRun(ac, 1.0f, 0.1f, 0.02f, 0.1f);
    const float mid = ac->GetFloat("Forward");
    // Reversing the target turns the value round smoothly, without a jump.
    ac->SetFloat("Forward", -1.0f, 0.1f, 0.02f);
    EXPECT_NEAR(ac->GetFloat("Forward"), mid, 0.05f);
    DampedRun(ac, -1.0f, 0.1f, 0.02f, 1.0f);
    EXPECT_NEAR(ac->GetFloat("Forward"), -1.0f, 1e-3f);
    // A plain set forgets the spring's speed: a damped set to the same value then stays put.
    ac->SetFloat("Forward", 0.3f);
    ac->SetFloat("Forward", 0.3f, 0.1f, 0.02f);
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), 0.3f);
    // No damp time, or a paused step, is a plain set or nothing.
    ac->SetFloat("Forward", 0.9f, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), 0.9f);
    ac->SetFloat("Forward", -0.9f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), 0.9f);
}

TEST_F(Parameters, WrongNamesAndKindsWarnOnceAndChangeNothing) {
    auto* ac = Controlled(kParams);
    for (int i = 0; i < 3; ++i) {
        ac->SetFloat("Froward", 1.0f);
        EXPECT_FLOAT_EQ(ac->GetFloat("Froward"), 0.0f);
        ac->SetBool("Forward", true);
        ac->SetFloat("OnGround", 0.0f);
    }
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), 0.5f);
    EXPECT_TRUE(ac->GetBool("OnGround"));
    EXPECT_EQ(Logged(LogLevel::Warning, "'Diver': controller 'test' has no parameter 'Froward'"), 1) << AllLines();
    EXPECT_EQ(Logged(LogLevel::Warning, "parameter 'Forward' of controller 'test' is a float, not a bool"), 1);
    EXPECT_EQ(Logged(LogLevel::Warning, "parameter 'OnGround' of controller 'test' is a bool, not a float"), 1);
}

TEST_F(Parameters, AControllerWithoutAssetReadsZeroAndSaysWhy) {
    SceneObject* o = CreateObject("Empty");
    auto* ac = o->addComponent<AnimationController>();
    EXPECT_FLOAT_EQ(ac->GetFloat("Forward"), 0.0f);
    EXPECT_FALSE(ac->inState("Grounded"));
    EXPECT_EQ(ac->currentStateName(), "");
    Frames(1);
    EXPECT_EQ(Logged(LogLevel::Warning, "'Empty': AnimationController has no controller asset"), 1) << AllLines();
    EXPECT_EQ(ac->deltaPosition(), Vec3{});
}

}  // namespace
}  // namespace dive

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
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.5f);
    EXPECT_TRUE(ac->getBool("OnGround"));
    EXPECT_FALSE(ac->getBool("Hit"));
    EXPECT_TRUE(ac->hasParameter("Hit"));
    EXPECT_FALSE(ac->hasParameter("Turn"));
}

TEST_F(Parameters, PlainSetsTakeEffectAtOnce) {
    auto* ac = Controlled(kParams);
    ac->setFloat("Forward", -0.25f);
    ac->setBool("OnGround", false);
    ac->fireTrigger("Hit");
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), -0.25f);
    EXPECT_FALSE(ac->getBool("OnGround"));
    EXPECT_TRUE(ac->getBool("Hit"));
    ac->clearTrigger("Hit");
    EXPECT_FALSE(ac->getBool("Hit"));
}

// Driven as the motor drives it: one damped set per fixed step.
std::vector<float> DampedRun(AnimationController* ac, float target, float damp, float dt, float seconds) {
    std::vector<float> out;
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
        ac->setFloat("Forward", target, damp, dt);
        out.push_back(ac->getFloat("Forward"));
    }
    return out;
}

TEST_F(Parameters, DampedFloatsApproachTheTargetWithoutOvershoot) {
    auto* ac = Controlled(kParams);
    ac->setFloat("Forward", 0.0f);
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
    a->setFloat("Forward", 0.0f);
    b->setFloat("Forward", 0.0f);
    const float fine = DampedRun(a, -1.0f, 0.1f, 0.01f, 0.12f).back();
    const float coarse = DampedRun(b, -1.0f, 0.1f, 0.04f, 0.12f).back();
    EXPECT_NEAR(fine, coarse, 0.03f);
    EXPECT_LT(fine, -0.5f);
}

TEST_F(Parameters, DampingTracksAMovingTargetAndAPlainSetStopsIt) {
    auto* ac = Controlled(kParams);
    ac->setFloat("Forward", 0.0f);
    DampedRun(ac, 1.0f, 0.1f, 0.02f, 0.1f);
    const float mid = ac->getFloat("Forward");
    // Reversing the target turns the value round smoothly, without a jump.
    ac->setFloat("Forward", -1.0f, 0.1f, 0.02f);
    EXPECT_NEAR(ac->getFloat("Forward"), mid, 0.05f);
    DampedRun(ac, -1.0f, 0.1f, 0.02f, 1.0f);
    EXPECT_NEAR(ac->getFloat("Forward"), -1.0f, 1e-3f);
    // A plain set forgets the spring's speed: a damped set to the same value then stays put.
    ac->setFloat("Forward", 0.3f);
    ac->setFloat("Forward", 0.3f, 0.1f, 0.02f);
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.3f);
    // No damp time, or a paused step, is a plain set or nothing.
    ac->setFloat("Forward", 0.9f, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.9f);
    ac->setFloat("Forward", -0.9f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.9f);
}

TEST_F(Parameters, WrongNamesAndKindsWarnOnceAndChangeNothing) {
    auto* ac = Controlled(kParams);
    for (int i = 0; i < 3; ++i) {
        ac->setFloat("Froward", 1.0f);
        EXPECT_FLOAT_EQ(ac->getFloat("Froward"), 0.0f);
        ac->setBool("Forward", true);
        ac->setFloat("OnGround", 0.0f);
    }
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.5f);
    EXPECT_TRUE(ac->getBool("OnGround"));
    EXPECT_EQ(Logged(LogLevel::Warning, "'Diver': controller 'test' has no parameter 'Froward'"), 1) << AllLines();
    EXPECT_EQ(Logged(LogLevel::Warning, "parameter 'Forward' of controller 'test' is a float, not a bool"), 1);
    EXPECT_EQ(Logged(LogLevel::Warning, "parameter 'OnGround' of controller 'test' is a bool, not a float"), 1);
}

TEST_F(Parameters, AControllerWithoutAssetReadsZeroAndSaysWhy) {
    SceneObject* o = createObject("Empty");
    auto* ac = o->addComponent<AnimationController>();
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.0f);
    EXPECT_FALSE(ac->inState("Grounded"));
    EXPECT_EQ(ac->currentStateName(), "");
    Frames(1);
    EXPECT_EQ(Logged(LogLevel::Warning, "'Empty': AnimationController has no controller asset"), 1) << AllLines();
    EXPECT_EQ(ac->deltaPosition(), Vec3{});
}

}  // namespace
}  // namespace dive

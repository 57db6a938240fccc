// Setting a new controller asset at run time, as the diver does when the jump off the boat has ended.
#include <gtest/gtest.h>

#include "anim_test_support.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
namespace {

const char* kBoat = R"({
  "parameters": [
    {"name": "Forward", "type": "Float"},
    {"name": "OnGround", "type": "Bool", "default": true},
    {"name": "Crouch", "type": "Float"},
    {"name": "ShouldDive?", "type": "Bool"}
  ],
  "states": [{"name": "Standing", "length": 1, "loop": true, "motion": {"pose": {"Hips": [30, 0, 0]}}},
             {"name": "Dive", "length": 1}]
})";

const char* kSwim = R"({
  "parameters": [
    {"name": "Jump", "type": "Float", "default": -1},
    {"name": "Forward", "type": "Float", "default": 0.9},
    {"name": "OnGround", "type": "Bool"},
    {"name": "Crouch", "type": "Bool"}
  ],
  "defaultState": "Grounded",
  "states": [{"name": "Swimming", "length": 1, "loop": true},
             {"name": "Grounded", "length": 2, "loop": true, "motion": {"pose": {"Hips": [0, 0, 10]}}}]
})";

class ControllerSwap : public test::AnimationTest {};

TEST_F(ControllerSwap, KeepsParametersOfTheSameNameAndKind) {
    UseScratchAssets({{"controllers/boat.json", kBoat}, {"controllers/swim.json", kSwim}});
    SceneObject* o = createObject("Diver");
    auto* ac = o->addComponent<AnimationController>();
    ASSERT_TRUE(ac->setController("boat"));
    ac->setFloat("Forward", 0.3f);
    ac->setBool("OnGround", false);
    ac->setFloat("Crouch", 0.7f);
    ac->play("Dive");
    Frames(10);

    ASSERT_TRUE(ac->setController("swim"));
    EXPECT_EQ(ac->controller, "swim");
    EXPECT_FLOAT_EQ(ac->getFloat("Forward"), 0.3f);  // same name and kind: kept
    EXPECT_FALSE(ac->getBool("OnGround"));            // kept (see the next test for a differing default)
    EXPECT_FALSE(ac->getBool("Crouch"));              // a float before, a bool now: the new default
    EXPECT_FLOAT_EQ(ac->getFloat("Jump"), -1.0f);     // new: its default
    EXPECT_FALSE(ac->hasParameter("ShouldDive?"));
    // The new asset starts in its default state, from the beginning.
    EXPECT_TRUE(ac->inState("Grounded"));
    EXPECT_FLOAT_EQ(ac->normalizedTime(), 0.0f);
    EXPECT_FALSE(ac->isInTransition());
    Frames(25);
    EXPECT_NEAR(ac->normalizedTime(), 0.25f, 1e-4f);
}

TEST_F(ControllerSwap, KeptBoolsSurviveWhenTheNewDefaultDiffers) {
    auto* ac = Controlled(kSwim);
    ac->setBool("OnGround", true);
    ac->setController(parseController(kBoat, "boat.json", "boat"));
    ac->setBool("OnGround", false);
    ac->setController(parseController(kSwim, "swim.json", "swim"));
    EXPECT_FALSE(ac->getBool("OnGround"));
    ac->setBool("OnGround", true);
    ac->setController(parseController(kBoat, "boat.json", "boat"));
    EXPECT_TRUE(ac->getBool("OnGround"));
}

TEST_F(ControllerSwap, JointsKeepTheirRestAcrossTheSwap) {
    SceneObject* diver = createObject("Diver");
    SceneObject* hips = createObject("Hips", diver);
    hips->setLocalRotation(Quat::euler(0, 20, 0));
    auto* ac = diver->addComponent<AnimationController>();
    ac->setController(parseController(kBoat, "boat.json", "boat"));
    Frames(1);
    EXPECT_NEAR(Quat::angle(hips->localRotation(), Quat::euler(0, 20, 0) * Quat::euler(30, 0, 0)), 0.0f, 0.01f);
    // Posed by the old asset; the new one still turns from the rest, not from the old pose.
    ac->setController(parseController(kSwim, "swim.json", "swim"));
    Frames(1);
    EXPECT_NEAR(Quat::angle(hips->localRotation(), Quat::euler(0, 20, 0) * Quat::euler(0, 0, 10)), 0.0f, 0.01f);
}

}  // namespace
}  // namespace dive

// Root motion: the delta of the last step in world space, applied by the object's own handler when it has one,
// else by the system when applyRootMotion is on.
#include <gtest/gtest.h>

#include "anim_test_support.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
namespace {

const char* kWalker = R"({
  "parameters": [{"name": "Forward", "type": "Float"}, {"name": "Turn", "type": "Float"}, {"name": "Go", "type": "Bool"}],
  "states": [
    {"name": "Grounded", "length": 1, "loop": true,
     "rootMotion": {"velocity": {"parameter": "Forward", "points": [{"at": 0, "value": [0, 0, 0]}, {"at": 1, "value": [0, 0, 2]}]},
                    "turnRate": {"parameter": "Turn", "points": [{"at": -1, "value": -90}, {"at": 1, "value": 90}]}},
     "transitions": [{"to": "Still", "conditions": [{"parameter": "Go", "mode": "IfNot"}], "duration": 0.2}]},
    {"name": "Still", "length": 1, "loop": true,
     "transitions": [{"to": "Grounded", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 0.2}]}
  ]
})";

// Takes root motion the way the swimmer does: it reads the delta and applies it itself.
class MotionTaker : public Component {
public:
    void rootMotion() override {
        ++calls;
        seen = getComponent<AnimationController>()->deltaPosition();
        if (destroySelf) destroy(objectPtr());
    }
    int calls = 0;
    Vec3 seen;
    bool destroySelf = false;
};

class RootMotion : public test::AnimationTest {
protected:
    AnimationController* Walker(const char* name = "Diver") {
        auto* ac = Controlled(kWalker, name);
        ac->setBool("Go", true);
        return ac;
    }
};

TEST_F(RootMotion, AWalkingStateMovesAlongTheObjectsForward) {
    auto* ac = Walker();
    SceneObject& o = ac->object();
    o.setRotation(Quat::euler(0, 90, 0));  // facing +x
    ac->setFloat("Forward", 0.5f);          // 1 unit per second
    Frames(1);
    EXPECT_NEAR(ac->deltaPosition().x, 0.02f, 1e-5f);
    EXPECT_NEAR(ac->deltaPosition().z, 0.0f, 1e-5f);
    Frames(49);
    EXPECT_NEAR(o.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(o.position().z, 0.0f, 1e-3f);
    // Standing still gives no motion at all.
    ac->setFloat("Forward", 0.0f);
    Frames(1);
    EXPECT_EQ(ac->deltaPosition(), Vec3{});
}

TEST_F(RootMotion, PlaybackSpeedScalesTheMotion) {
    auto* ac = Walker();
    ac->setFloat("Forward", 1.0f);
    ac->speed = 1.5f;
    Frames(1);
    EXPECT_NEAR(ac->deltaPosition().z, 2.0f * 1.5f * 0.02f, 1e-5f);
    ac->speed = 0.0f;
    Frames(1);
    EXPECT_EQ(ac->deltaPosition(), Vec3{});
}

TEST_F(RootMotion, TurnRateTurnsTheObjectAboutItsUpAxis) {
    auto* ac = Walker();
    ac->setFloat("Turn", 0.5f);  // 45 degrees per second
    Frames(50);
    EXPECT_NEAR(ac->object().eulerAngles().y, 45.0f, 0.05f);
    EXPECT_NEAR(Quat::angle(ac->deltaRotation(), Quat::identity()), 0.9f, 1e-3f);
}

TEST_F(RootMotion, SwitchedOffItIsReportedButNotApplied) {
    auto* ac = Walker();
    ac->applyRootMotion = false;
    ac->setFloat("Forward", 1.0f);
    Frames(10);
    EXPECT_NEAR(ac->deltaPosition().z, 0.04f, 1e-5f);
    EXPECT_EQ(ac->object().position(), Vec3{});
}

TEST_F(RootMotion, AComponentThatTakesRootMotionAppliesItInstead) {
    auto* ac = Walker();
    auto* taker = ac->object().addComponent<MotionTaker>();
    ac->setFloat("Forward", 1.0f);
    Frames(3);
    EXPECT_EQ(taker->calls, 3);
    EXPECT_NEAR(taker->seen.z, 0.04f, 1e-5f);
    EXPECT_EQ(ac->object().position(), Vec3{});
    // Also when the switch is off: the handler decides what to do with it.
    ac->applyRootMotion = false;
    Frames(1);
    EXPECT_EQ(taker->calls, 4);
    // A disabled handler gets nothing, and the motion goes back to the system.
    ac->applyRootMotion = true;
    taker->setEnabled(false);
    Frames(1);
    EXPECT_EQ(taker->calls, 4);
    EXPECT_NEAR(ac->object().position().z, 0.04f, 1e-5f);
}

TEST_F(RootMotion, AHandlerMayDestroyItsObject) {
    auto* ac = Walker();
    auto* taker = ac->object().addComponent<MotionTaker>();
    taker->destroySelf = true;
    Ref<SceneObject> obj(ac->objectPtr());
    auto* other = Walker("Other");
    other->setFloat("Forward", 1.0f);
    Frames(2);
    EXPECT_FALSE(obj);
    EXPECT_NEAR(other->object().position().z, 0.08f, 1e-5f);
}

TEST_F(RootMotion, ACrossFadeBlendsTheMotionOfBothStates) {
    auto* ac = Walker();
    ac->setFloat("Forward", 1.0f);
    Frames(1);
    ASSERT_NEAR(ac->deltaPosition().z, 0.04f, 1e-5f);
    ac->setBool("Go", false);
    Frames(1);  // the fade to Still begins after this step's motion
    ASSERT_TRUE(ac->isInTransition());
    Frames(5);  // 0.1 s of 0.2: half weight
    EXPECT_NEAR(ac->deltaPosition().z, 0.02f, 1e-4f);
    Frames(5);
    EXPECT_TRUE(ac->inState("Still"));
    Frames(1);
    EXPECT_EQ(ac->deltaPosition(), Vec3{});
}

}  // namespace
}  // namespace dive

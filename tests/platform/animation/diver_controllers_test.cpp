// The shipped diver controllers, driven the way the game drives them: the jump off the boat ending in
// "FinishedDiving", the hand-over to the swimmer's controller, and the swimmer's states.
#include <gtest/gtest.h>

#include <cmath>

#include "anim_test_support.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
namespace {

const char* kJoints[] = {"Hips",         "Spine",      "Head",      "LeftUpperArm", "LeftForearm",
                         "RightUpperArm", "RightForearm", "LeftThigh", "LeftShin",     "LeftFin",
                         "RightThigh",   "RightShin",  "RightFin"};

class DiverControllers : public test::AnimationTest {
protected:
    // A bare skeleton with the diver's joint names, so poses have somewhere to go.
    AnimationController* Diver(const char* controller) {
        SceneObject* d = createObject("Diver");
        for (const char* j : kJoints) createObject(j, d);
        auto* ac = d->addComponent<AnimationController>();
        EXPECT_TRUE(ac->setController(controller)) << AllLines();
        return ac;
    }
    static float Pitch(const AnimationController* ac, const char* joint) {
        float x = ac->object().find(joint)->localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }
    static const TransitionDef* Leading(const ControllerAsset& a, const char* from, const char* to) {
        for (auto& t : a.states[static_cast<size_t>(a.findState(from))].transitions)
            if (t.target == a.findState(to)) return &t;
        return nullptr;
    }
};

TEST_F(DiverControllers, TheBoatJumpEndsInFinishedDivingAfterTheJumpLength) {
    auto* ac = Diver("diver_boat");
    const ControllerAsset& a = *ac->asset();
    ASSERT_GE(a.findState("FinishedDiving"), 0);
    ASSERT_GE(a.findState("Dive"), 0);
    const TransitionDef* end = Leading(a, "Dive", "FinishedDiving");
    ASSERT_NE(end, nullptr);
    ASSERT_TRUE(end->hasExitTime);
    const float jump = a.states[static_cast<size_t>(a.findState("Dive"))].length * end->exitTime;
    // The jump's clock starts with its fade-in, in the frame the game asks for it; the state counts as reached
    // once the fade into it is over.
    const int expectedFrame = 1 + static_cast<int>(std::lround((jump + end->duration) / test::kFrame));

    Frames(20);
    EXPECT_TRUE(ac->inState("Standing"));
    EXPECT_FALSE(ac->getBool("FinishedDiving"));
    ac->setBool("ShouldDive?", true);
    int frame = 0;
    bool sawDive = false;
    while (!ac->inState("FinishedDiving") && frame < 1000) {
        Frames(1);
        ++frame;
        sawDive = sawDive || ac->inState("Dive");
        if (ac->inState("Dive") && !ac->isInTransition()) {
            EXPECT_LT(ac->normalizedTime(), end->exitTime + 1e-4f);
        }
    }
    EXPECT_TRUE(sawDive);
    EXPECT_EQ(frame, expectedFrame);
    EXPECT_TRUE(ac->getBool("FinishedDiving"));
    // It stays there: nothing leads out, so the game's check cannot miss it.
    Frames(200);
    EXPECT_TRUE(ac->inState("FinishedDiving"));
    // A jump that ends on the boat deck or that takes a long swim in the air would look wrong.
    EXPECT_GT(jump, 1.0f);
    EXPECT_LT(jump, 4.0f);
}

TEST_F(DiverControllers, TheSwimmersControllerTakesOverWithAllItsParameters) {
    auto* ac = Diver("diver_boat");
    ac->setBool("ShouldDive?", true);
    Frames(150);
    ASSERT_TRUE(ac->inState("FinishedDiving"));
    ASSERT_TRUE(ac->setController("diver"));
    EXPECT_TRUE(ac->inState("Grounded"));
    const std::pair<const char*, ParameterKind> params[] = {
        {"Forward", ParameterKind::Float},  {"Turn", ParameterKind::Float}, {"Crouch", ParameterKind::Bool},
        {"OnGround", ParameterKind::Bool},  {"IsSwimming", ParameterKind::Bool}, {"Jump", ParameterKind::Float},
        {"JumpLeg", ParameterKind::Float},
    };
    for (auto& [name, kind] : params) {
        int i = ac->asset()->findParameter(name);
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(ac->asset()->parameters[static_cast<size_t>(i)].kind, kind) << name;
    }
}

TEST_F(DiverControllers, TheSwimmerStatesFollowTheMotorsFlags) {
    auto* ac = Diver("diver");
    struct Step {
        bool onGround, swimming, crouch;
        const char* state;
    };
    const Step steps[] = {
        {true, false, false, "Grounded"},  {true, false, true, "Crouching"}, {true, false, false, "Grounded"},
        {false, false, false, "Airborne"}, {false, true, false, "Swimming"}, {true, true, false, "Grounded"},
        {false, true, false, "Swimming"},  {false, false, false, "Airborne"}, {true, false, false, "Grounded"},
        {false, false, true, "Airborne"},
    };
    for (const Step& s : steps) {
        ac->setBool("OnGround", s.onGround);
        ac->setBool("IsSwimming", s.swimming);
        ac->setBool("Crouch", s.crouch);
        Frames(30);
        EXPECT_EQ(ac->currentStateName(), s.state)
            << "OnGround " << s.onGround << ", IsSwimming " << s.swimming << ", Crouch " << s.crouch;
    }
}

TEST_F(DiverControllers, WalkingOnGroundGivesForwardRootMotion) {
    auto* ac = Diver("diver");
    ac->setBool("OnGround", true);
    ac->applyRootMotion = false;
    Frames(10);
    ASSERT_TRUE(ac->inState("Grounded"));
    float last = -1.0f;
    for (float forward : {0.0f, 0.25f, 0.5f, 1.0f}) {
        ac->setFloat("Forward", forward);
        Frames(1);
        const float speed = ac->deltaPosition().z / test::kFrame;
        EXPECT_NEAR(ac->deltaPosition().x, 0.0f, 1e-6f);
        if (forward == 0.0f) EXPECT_EQ(speed, 0.0f);
        else EXPECT_GT(speed, last) << forward;
        last = speed;
    }
    // A brisk walk at half input, a run at full.
    EXPECT_GT(last, 2.0f);
    // Swimming moves by the motor's velocity, not by the animation.
    ac->setBool("OnGround", false);
    ac->setBool("IsSwimming", true);
    Frames(30);
    ASSERT_TRUE(ac->inState("Swimming"));
    EXPECT_EQ(ac->deltaPosition(), Vec3{});
}

TEST_F(DiverControllers, SwimmingLaysTheBodyDownAndKicksTheFins) {
    auto* ac = Diver("diver");
    ac->setBool("IsSwimming", true);
    ac->setFloat("Forward", 0.5f);
    Frames(40);
    ASSERT_TRUE(ac->inState("Swimming"));
    EXPECT_GT(Pitch(ac, "Hips"), 70.0f);
    float lo = 1e9f, hi = -1e9f;
    bool opposite = false;
    const int cycle = static_cast<int>(std::lround(ac->currentStateLength() / test::kFrame));
    for (int i = 0; i < cycle; ++i) {
        Frames(1);
        const float l = Pitch(ac, "LeftThigh"), r = Pitch(ac, "RightThigh");
        lo = std::min(lo, l);
        hi = std::max(hi, l);
        opposite = opposite || (l - r) * (l - r) > 100.0f;
    }
    EXPECT_GT(hi - lo, 20.0f);
    EXPECT_TRUE(opposite) << "the legs should kick in turn";
    // Hovering still, the kick is gentler.
    ac->setFloat("Forward", 0.0f);
    float hoverLo = 1e9f, hoverHi = -1e9f;
    for (int i = 0; i < cycle; ++i) {
        Frames(1);
        hoverLo = std::min(hoverLo, Pitch(ac, "LeftThigh"));
        hoverHi = std::max(hoverHi, Pitch(ac, "LeftThigh"));
    }
    EXPECT_LT(hoverHi - hoverLo, hi - lo);
}

TEST_F(DiverControllers, OnlyTheDiversJointsAreAnimated) {
    for (const char* name : {"diver", "diver_boat"}) {
        ControllerPtr a = loadController(name);
        for (const std::string& j : a->joints) {
            bool known = false;
            for (const char* k : kJoints) known = known || j == k;
            EXPECT_TRUE(known) << name << " animates '" << j << "', which the diver does not have";
        }
    }
}

}  // namespace
}  // namespace dive

// The state machine of layer 0: conditions, exit times, cross-fades, any-state transitions, triggers, and the
// normalized time the game reads.
#include <gtest/gtest.h>

#include "anim_test_support.hpp"

namespace dive {
namespace {

// Drives the controller's state machine from inline JSON: a test sets parameters or calls play and
// fadeTo, steps time, and reads back the state and its normalized time. A step first advances the
// current state and then looks at transitions, so a state entered in a step is still at time 0
// when that step ends. Frames steps by 0.02 s, which is where the frame counts come from. Two JSON
// templates hold a marker that a helper replaces before parsing. Tests with several controllers
// give each its own object, and all of them advance together.
class Transitions : public test::AnimationTest {};

// %COND% stands inside the conditions array, so its replacement may be one condition object or
// several separated by commas. The transition has neither exit time nor duration, which leaves the
// conditions alone to decide.
const char* kTwoStates = R"({
  "parameters": [{"name": "F", "type": "Float"}, {"name": "B", "type": "Bool"}, {"name": "T", "type": "Trigger"}],
  "states": [
    {"name": "A", "length": 1, "loop": true, "transitions": [{"to": "B", "conditions": [%COND%]}]},
    {"name": "B", "length": 1, "loop": true}
  ]
})";

std::string WithCondition(const std::string& cond) {
    std::string s = kTwoStates;
    // 6 is the length of the marker. If the marker were missing, find would return npos and
    // replace would throw std::out_of_range.
    s.replace(s.find("%COND%"), 6, cond);
    return s;
}

struct ConditionCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* label;
    const char* condition;
    // Both parameters are set in each case, also when the condition reads just one of them.
    float f;
    bool b;
    bool fires;
};

class ConditionModes : public Transitions, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionModes, FireExactlyWhenTheyHold) {
    const ConditionCase& c = GetParam();
    auto* ac = Controlled(WithCondition(c.condition));
    ac->setFloat("F", c.f);
    ac->setBool("B", c.b);
    // One step is enough: a transition without duration switches within the step in which its
    // conditions hold.
    Frames(1);
    EXPECT_EQ(ac->currentStateName(), c.fires ? "B" : "A");
    EXPECT_EQ(ac->inState("B"), c.fires);
}

// Greater and Less are strict, so a value equal to the threshold does not fire. The thresholds
// 0.5, -0.5 and 2 are exact in binary floating point, which keeps the cases at the threshold free
// of rounding. In AllMustHold the bool holds but 0.5 is not above 1, so the transition stays shut.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionModes,
    ::testing::Values(
        ConditionCase{"GreaterAbove", R"({"parameter": "F", "mode": "Greater", "threshold": 0.5})", 0.6f, false, true},
        ConditionCase{"GreaterAtThreshold", R"({"parameter": "F", "mode": "Greater", "threshold": 0.5})", 0.5f, false, false},
        ConditionCase{"LessBelow", R"({"parameter": "F", "mode": "Less", "threshold": -0.5})", -0.6f, false, true},
        ConditionCase{"LessAtThreshold", R"({"parameter": "F", "mode": "Less", "threshold": -0.5})", -0.5f, false, false},
        ConditionCase{"EqualsSame", R"({"parameter": "F", "mode": "Equals", "threshold": 2})", 2.0f, false, true},
        ConditionCase{"EqualsOther", R"({"parameter": "F", "mode": "Equals", "threshold": 2})", 2.01f, false, false},
        ConditionCase{"NotEqualsOther", R"({"parameter": "F", "mode": "NotEquals", "threshold": 2})", 1.0f, false, true},
        ConditionCase{"NotEqualsSame", R"({"parameter": "F", "mode": "NotEquals", "threshold": 2})", 2.0f, false, false},
        ConditionCase{"IfTrue", R"({"parameter": "B", "mode": "If"})", 0.0f, true, true},
        ConditionCase{"IfFalse", R"({"parameter": "B", "mode": "If"})", 0.0f, false, false},
        ConditionCase{"IfNotFalse", R"({"parameter": "B", "mode": "IfNot"})", 0.0f, false, true},
        ConditionCase{"IfNotTrue", R"({"parameter": "B", "mode": "IfNot"})", 0.0f, true, false},
        ConditionCase{"AllMustHold", R"({"parameter": "B", "mode": "If"}, {"parameter": "F", "mode": "Greater", "threshold": 1})",
                      0.5f, true, false},
        ConditionCase{"AllHold", R"({"parameter": "B", "mode": "If"}, {"parameter": "F", "mode": "Greater", "threshold": 1})",
                      1.5f, true, true}),
    [](const auto& p) { return p.param.label; });

TEST_F(Transitions, ATriggerFiresOnceAndIsSpent) {
    auto* ac = Controlled(R"({
      "parameters": [{"name": "T", "type": "Trigger"}, {"name": "B", "type": "Bool"}],
      "states": [
        {"name": "A", "loop": true, "transitions": [{"to": "B", "conditions": [{"parameter": "T", "mode": "If"}]}]},
        {"name": "B", "loop": true, "transitions": [{"to": "A", "conditions": [{"parameter": "B", "mode": "If"}]}]}
      ]})");
    Frames(3);
    EXPECT_TRUE(ac->inState("A"));
    ac->fireTrigger("T");
    Frames(1);
    EXPECT_TRUE(ac->inState("B"));
    EXPECT_FALSE(ac->getBool("T"));
    // A bool is not spent: it keeps firing until the game clears it.
    ac->setBool("B", true);
    Frames(1);
    EXPECT_TRUE(ac->inState("A"));
    EXPECT_TRUE(ac->getBool("B"));
    ac->setBool("B", false);
    // State A leaves on the trigger alone, so staying here also shows that the trigger was spent:
    // still set, it would have moved the controller back to B.
    Frames(5);
    EXPECT_TRUE(ac->inState("A"));
}

TEST_F(Transitions, ExitTimeEndsAOneShotStateOnItsLastFrame) {
    auto* ac = Controlled(R"({
      "states": [
        {"name": "Open", "length": 0.5, "transitions": [{"to": "Opened", "exitTime": 1.0}]},
        {"name": "Opened", "length": 1, "loop": true}
      ]})");
    // 24 steps are 0.48 s of 0.5 s, or 0.96. The 25th reaches 1.0, and the exit is taken in that
    // same step.
    Frames(24);
    EXPECT_TRUE(ac->inState("Open"));
    EXPECT_NEAR(ac->normalizedTime(), 0.96f, 1e-4f);
    Frames(1);
    EXPECT_TRUE(ac->inState("Opened"));
    EXPECT_NEAR(ac->normalizedTime(), 0.0f, 1e-4f);
}

TEST_F(Transitions, ExitTimeWithConditionsWaitsForBoth) {
    const char* json = R"({
      "parameters": [{"name": "Go", "type": "Bool"}],
      "states": [
        {"name": "Loop", "length": 1, "loop": true,
         "transitions": [{"to": "Out", "exitTime": 0.5, "conditions": [{"parameter": "Go", "mode": "If"}]}]},
        {"name": "Out", "length": 1, "loop": true}
      ]})";
    // Set early in a cycle: the move waits for the exit point of that cycle.
    auto* early = Controlled(json, "Early");
    // Set late in a cycle: past the exit point already, so it goes at once.
    auto* late = Controlled(json, "Late");
    Frames(10);  // 0.2
    early->setBool("Go", true);
    Frames(14);  // 0.48
    EXPECT_TRUE(early->inState("Loop"));
    Frames(1);  // 0.5
    EXPECT_TRUE(early->inState("Out"));
    Frames(10);  // 0.7
    EXPECT_TRUE(late->inState("Loop"));
    // At 0.7 the exit point of 0.5 is already behind in this cycle. The next step, at 0.72, still
    // counts as past it, so the exit is not limited to the one step that crosses the point.
    late->setBool("Go", true);
    Frames(1);
    EXPECT_TRUE(late->inState("Out"));
}

TEST_F(Transitions, ALongFrameDoesNotSkipALoopingExitPoint) {
    auto* ac = Controlled(R"({
      "states": [
        {"name": "Loop", "length": 0.5, "loop": true, "transitions": [{"to": "Out", "exitTime": 0.95}]},
        {"name": "Out", "length": 1, "loop": true}
      ]})");
    // Steps of 0.2 cycles: 0.8 is short of the exit point and 1.0 wraps past it.
    for (int i = 0; i < 4; ++i) Engine::get().runFrame(0.1f);
    EXPECT_TRUE(ac->inState("Loop"));
    // The fifth step lands on 1.0, which wraps to 0. Comparing just the wrapped time with 0.95
    // would miss the exit, so the part of the cycle covered by the step has to count.
    Engine::get().runFrame(0.1f);
    EXPECT_TRUE(ac->inState("Out"));
}

TEST_F(Transitions, ACrossFadeKeepsTheOldStateCurrentUntilItEnds) {
    auto* ac = Controlled(R"({
      "parameters": [{"name": "Go", "type": "Bool"}],
      "states": [
        {"name": "Stand", "length": 1, "loop": true,
         "transitions": [{"to": "Walk", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 0.2}]},
        {"name": "Walk", "length": 2, "loop": true}
      ]})");
    ac->setBool("Go", true);
    // This step only starts the fade; its 0.2 s are counted from the next step on.
    Frames(1);
    EXPECT_TRUE(ac->isInTransition());
    EXPECT_EQ(ac->currentStateName(), "Stand");
    EXPECT_EQ(ac->nextStateName(), "Walk");
    // 0.18 s of the 0.2 s have passed, so one more step ends the fade.
    Frames(9);
    EXPECT_TRUE(ac->isInTransition());
    EXPECT_TRUE(ac->inState("Stand"));
    Frames(1);
    EXPECT_FALSE(ac->isInTransition());
    EXPECT_TRUE(ac->inState("Walk"));
    EXPECT_EQ(ac->nextStateName(), "");
    // The new state has been playing since the fade began.
    EXPECT_NEAR(ac->normalizedTime(), 0.2f / 2.0f, 1e-4f);
}

// Flinch has no transitions of its own, so once entered it can be left or restarted only through
// anyState or a call by name.
const char* kAnyState = R"({
  "parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "Next", "type": "Bool"}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [{"to": "Swim", "conditions": [{"parameter": "Next", "mode": "If"}]}]},
    {"name": "Swim", "length": 1, "loop": true},
    {"name": "Flinch", "length": 1, "loop": true}
  ],
  "anyState": [{"to": "Flinch", "conditions": [{"parameter": "Hit", "mode": "If"}], "toSelf": %SELF%}]
})";

std::string AnyState(bool toSelf) {
    std::string s = kAnyState;
    // The marker is 6 characters long, and the JSON needs a bare true or false in its place,
    // without quotes.
    s.replace(s.find("%SELF%"), 6, toSelf ? "true" : "false");
    return s;
}

TEST_F(Transitions, AnyStateTransitionsLeaveEveryStateAndComeFirst) {
    auto* ac = Controlled(AnyState(false));
    // Both would fire; the any-state one wins.
    ac->setBool("Next", true);
    ac->fireTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(ac->inState("Flinch"));
    // A second controller reaches Swim first, so the any-state transition is also tried from a
    // state other than the start state.
    auto* other = Controlled(AnyState(false), "Other");
    other->setBool("Next", true);
    Frames(1);
    EXPECT_TRUE(other->inState("Swim"));
    other->fireTrigger("Hit");
    Frames(1);
    EXPECT_TRUE(other->inState("Flinch"));
}

TEST_F(Transitions, AnyStateRestartsItsTargetOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        SCOPED_TRACE(toSelf ? "toSelf" : "not toSelf");
        auto* ac = Controlled(AnyState(toSelf), toSelf ? "Restarts" : "Keeps");
        ac->fireTrigger("Hit");
        // The first step enters Flinch at time 0; the other 20 play 0.4 s of its 1 s length.
        Frames(21);
        ASSERT_TRUE(ac->inState("Flinch"));
        EXPECT_NEAR(ac->normalizedTime(), 0.4f, 1e-4f);
        ac->fireTrigger("Hit");
        Frames(1);
        EXPECT_TRUE(ac->inState("Flinch"));
        // A restart puts the state back to 0. Otherwise it just plays on by one step, from 0.4 to
        // 0.42.
        EXPECT_NEAR(ac->normalizedTime(), toSelf ? 0.0f : 0.42f, 1e-4f);
        // Not allowed to fire, the trigger stays set.
        EXPECT_EQ(ac->getBool("Hit"), !toSelf);
    }
}

TEST_F(Transitions, NormalizedTimeWrapsWhenLoopingAndStopsAtOneOtherwise) {
    const char* json = R"({
      "states": [{"name": "Loop", "length": 0.8, "loop": true}, {"name": "Once", "length": 0.8}]})";
    auto* looping = Controlled(json, "Looping");
    auto* once = Controlled(json, "Once");
    // A controller starts in the first state listed, here Loop, so Once has to be entered by name.
    once->play("Once");
    Frames(50);  // 1 s = 1.25 lengths
    EXPECT_NEAR(looping->normalizedTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(once->normalizedTime(), 1.0f, 1e-6f);
    Frames(50);
    // 2 s are 2.5 lengths, so the looping state is half way through its third cycle.
    EXPECT_NEAR(looping->normalizedTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(once->normalizedTime(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(once->currentStateLength(), 0.8f);
}

TEST_F(Transitions, PlaybackAndStateSpeedsScaleTime) {
    const char* json = R"({"states": [{"name": "Slow", "length": 1, "loop": true, "speed": 0.5}]})";
    auto* normal = Controlled(json, "Normal");
    auto* fast = Controlled(json, "Fast");
    auto* frozen = Controlled(json, "Frozen");
    fast->speed = 3.0f;
    frozen->speed = 0.0f;
    Frames(20);  // 0.4 s
    // The state's speed and the controller's speed multiply: 0.4 s * 0.5 = 0.2 here, and three
    // times that for the fast one.
    EXPECT_NEAR(normal->normalizedTime(), 0.2f, 1e-4f);
    EXPECT_NEAR(fast->normalizedTime(), 0.6f, 1e-4f);
    EXPECT_NEAR(frozen->normalizedTime(), 0.0f, 1e-6f);
    // Switched off, a controller holds still.
    normal->setEnabled(false);
    Frames(10);
    EXPECT_NEAR(normal->normalizedTime(), 0.2f, 1e-4f);
}

TEST_F(Transitions, PlayAndCrossFadeByName) {
    auto* ac = Controlled(AnyState(false));
    // The second argument is a normalized start time, and the switch takes effect at once, without
    // a step. No parameter is set in this test, so no transition interferes.
    ac->play("Swim", 0.5f);
    EXPECT_TRUE(ac->inState("Swim"));
    EXPECT_NEAR(ac->normalizedTime(), 0.5f, 1e-6f);
    ac->fadeTo("Idle", 0.1f);
    EXPECT_TRUE(ac->isInTransition());
    // A fade started by a call needs no extra step to begin: five steps of 0.02 s complete its 0.1
    // s.
    Frames(5);
    EXPECT_TRUE(ac->inState("Idle"));
    // An unknown name logs a warning and leaves the current state playing.
    ac->play("Sprint");
    EXPECT_TRUE(ac->inState("Idle"));
    EXPECT_EQ(Logged(LogLevel::Warning, "no state 'Sprint' to play"), 1) << AllLines();
}

}  // namespace
}  // namespace dive

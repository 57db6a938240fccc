/*
 * Parses animation controller JSON and checks the resulting asset, and the wording of the errors
 * when the input is wrong. One good document is the baseline: it is read whole, broken one field
 * at a time by the parameterized cases, and written out as a scratch asset for the loading tests.
 * Parsing and loading by name report failure by throwing AnimationAssetError, while the component
 * catches the problem, logs it and returns false. Expected messages are matched as substrings, so
 * rewording a parser message means changing the cases here as well.
 */
#include "platform/animation/controller_loader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "anim_test_support.hpp"

namespace dive {
namespace {

// The bad cases address this text by JSON pointer and array index, so reordering states,
// parameters or transitions changes what they break. The default state is deliberately not the
// first one listed, and Spine appears in just one pose.
const char* kGood = R"({
  "parameters": [
    {"name": "Speed", "type": "Float", "default": 0.25},
    {"name": "Go", "type": "Bool", "default": true},
    {"name": "Kick", "type": "Trigger"}
  ],
  "defaultState": "Run",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "motion": {"blend": "Speed", "children": [
        {"at": 0, "motion": {"pose": {"Hips": [0, 0, 0]}}},
        {"at": 1, "motion": {"keys": [{"time": 0, "pose": {"Hips": [10, 0, 0]}},
                                      {"time": 0.5, "pose": {"Spine": {"rotation": [0, 5, 0], "offset": [0, -0.1, 0]}}}]}}]},
     "rootMotion": {"velocity": {"parameter": "Speed", "points": [{"at": 0, "value": [0, 0, 0]}, {"at": 1, "value": [0, 0, 2]}]},
                    "turnRate": 15},
     "onEnter": {"Go": false, "Speed": 3},
     "transitions": [{"to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}],
                      "duration": 0.1}]},
    {"name": "Run", "length": 0.5, "speed": 2, "transitions": [{"to": "Idle", "exitTime": 1.0}]}
  ],
  "anyState": [{"to": "Idle", "conditions": [{"parameter": "Kick", "mode": "If"}], "toSelf": true}]
})";

TEST(ControllerLoader, ReadsEveryPart) {
    ControllerPtr a = parseController(kGood, "controllers/good.json", "good");
    ASSERT_EQ(a->parameters.size(), 3u);
    EXPECT_EQ(a->parameters[0].kind, ParameterKind::Float);
    EXPECT_FLOAT_EQ(a->parameters[0].defaultValue, 0.25f);
    EXPECT_EQ(a->parameters[1].kind, ParameterKind::Bool);
    // Defaults share one float field whatever the kind; a Bool's true is stored as 1.
    EXPECT_FLOAT_EQ(a->parameters[1].defaultValue, 1.0f);
    EXPECT_EQ(a->parameters[2].kind, ParameterKind::Trigger);
    // Run is index 1, so a reader that ignored defaultState and took the first state would fail
    // here.
    EXPECT_EQ(a->defaultState, a->findState("Run"));
    ASSERT_EQ(a->states.size(), 2u);

    const StateDef& idle = a->states[0];
    EXPECT_TRUE(idle.loop);
    EXPECT_TRUE(idle.motion.isBlend());
    EXPECT_EQ(idle.motion.blendParameter, 0);
    EXPECT_EQ(idle.motion.childAt, (std::vector<float>{0.0f, 1.0f}));
    // Joints are collected across the file; poses that do not name one leave it at rest.
    EXPECT_EQ(a->joints, (std::vector<std::string>{"Hips", "Spine"}));
    // A pose has one slot per joint of the whole file, in the order of the joints list: 0 is Hips,
    // 1 is Spine. This pose names Hips alone, yet it has two entries and slot 1 is identity.
    const Pose& first = idle.motion.children[0].keys[0].pose;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.rotations[1], Quat::identity());
    const Pose& second = idle.motion.children[1].keys[1].pose;
    EXPECT_NEAR(second.offsets[1].y, -0.1f, 1e-6f);
    EXPECT_NEAR(Quat::angle(second.rotations[1], Quat::euler(0, 5, 0)), 0.0f, 1e-3f);
    EXPECT_EQ(idle.rootMotion.velocity.parameter, 0);
    // The file gives a plain number instead of a parameter and points, so the curve is constant
    // and evaluates without parameter values.
    EXPECT_FLOAT_EQ(idle.rootMotion.turnRate.evaluate({}), 15.0f);
    ASSERT_EQ(idle.onEnter.size(), 2u);
    ASSERT_EQ(idle.transitions.size(), 1u);
    EXPECT_EQ(idle.transitions[0].conditions[0].mode, ConditionMode::Greater);
    EXPECT_FLOAT_EQ(idle.transitions[0].duration, 0.1f);
    EXPECT_FALSE(idle.transitions[0].hasExitTime);

    const StateDef& run = a->states[1];
    EXPECT_FALSE(run.loop);
    EXPECT_FLOAT_EQ(run.speed, 2.0f);
    EXPECT_TRUE(run.transitions[0].hasExitTime);
    ASSERT_EQ(a->anyState.size(), 1u);
    EXPECT_TRUE(a->anyState[0].toSelf);
}

// One edit to the good document and the error it must cause. The label becomes the test's name, so
// it has to be unique and made of letters, digits or underscores, as googletest requires.
struct BadCase {
    const char* label;
    const char* pointer;   // JSON pointer of the field to break
    nlohmann::json value;  // what to put there (ignored when removing)
    bool remove;
    const char* expected;  // part of the message after "controllers/bad.json: "
};

class ControllerLoaderBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ControllerLoaderBad, NamesTheFileAndTheField) {
    const BadCase& c = GetParam();
    auto doc = nlohmann::json::parse(kGood);
    const nlohmann::json::json_pointer ptr(c.pointer);
    // Removal goes through the parent, because erasing needs the containing object and the last
    // key; it therefore works for object members, not list entries. Assigning through the pointer
    // creates a key that is absent, which is how the typo and extra-key cases add theirs.
    if (c.remove) doc[ptr.parent_pointer()].erase(ptr.back());
    else doc[ptr] = c.value;
    try {
        parseController(doc.dump(), "controllers/bad.json");
        FAIL() << "accepted " << doc.dump();
    } catch (const AnimationAssetError& e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix.
        EXPECT_EQ(msg.rfind("controllers/bad.json: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
    }
}

// Several values sit just past a limit. 1e39 is finite as a double but exceeds the float maximum
// of about 3.4e38. Setting the second blend position or key time to 0 makes it equal to the first,
// so equal values count as out of order. Removing the conditions leaves Idle's transition with a
// duration but no exit time, hence nothing to trigger it. The pose added beside the blend gives
// one motion two forms.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerLoaderBad,
    ::testing::Values(
        BadCase{"LengthNotNumber", "/states/0/length", "long", false, "states[0].length: must be a number, got a string"},
        BadCase{"LengthZero", "/states/0/length", 0, false, "states[0].length: must be above 0, got 0"},
        BadCase{"LengthBeyondFloat", "/states/0/length", 1e39, false,
                "states[0].length: must be a finite number, got 1e+39, too large for a float"},
        BadCase{"KeyTypo", "/states/0/lenght", 1, false, "states[0]: unknown key 'lenght'"},
        BadCase{"UnknownTarget", "/states/0/transitions/0/to", "Jog", false,
                "states[0].transitions[0].to: no state named 'Jog' (known: Idle, Run)"},
        BadCase{"UnknownMode", "/states/0/transitions/0/conditions/0/mode", "Grater", false,
                "states[0].transitions[0].conditions[0].mode: unknown mode 'Grater'"},
        BadCase{"UnknownParameter", "/states/0/transitions/0/conditions/0/parameter", "Sped", false,
                "conditions[0].parameter: no parameter named 'Sped' (known: Speed, Go, Kick)"},
        BadCase{"BoolModeOnFloat", "/states/0/transitions/0/conditions/0/mode", "If", false,
                "parameter 'Speed' is a Float, this needs a Bool or Trigger"},
        BadCase{"MissingThreshold", "/states/0/transitions/0/conditions/0/threshold", nullptr, true,
                "conditions[0]: missing 'threshold'"},
        BadCase{"NegativeDuration", "/states/0/transitions/0/duration", -1, false,
                "transitions[0].duration: must be >= 0, got -1"},
        BadCase{"NeitherConditionsNorExit", "/states/0/transitions/0/conditions", nullptr, true,
                "states[0].transitions[0]: a transition needs conditions or an exit time"},
        BadCase{"DuplicateState", "/states/1/name", "Idle", false, "states[1].name: state 'Idle' is defined twice"},
        BadCase{"DuplicateParameter", "/parameters/1/name", "Speed", false, "parameter 'Speed' is defined twice"},
        BadCase{"UnknownParameterType", "/parameters/1/type", "Int", false,
                "parameters[1].type: unknown parameter type 'Int' (known: Float, Bool, Trigger)"},
        BadCase{"TriggerDefault", "/parameters/2/default", true, false, "parameters[2].default: a Trigger has no default"},
        BadCase{"UnknownDefaultState", "/defaultState", "Walk", false, "defaultState: no state named 'Walk'"},
        BadCase{"BlendByBool", "/states/0/motion/blend", "Go", false,
                "states[0].motion.blend: parameter 'Go' is a Bool, this needs a Float"},
        BadCase{"BlendChildrenOutOfOrder", "/states/0/motion/children/1/at", 0, false,
                "motion.children[1].at: children must be in increasing order"},
        BadCase{"KeyTimesBackwards", "/states/0/motion/children/1/motion/keys/1/time", 0, false,
                "keys[1].time: key times must increase"},
        BadCase{"KeyTimeOutOfRange", "/states/0/motion/children/1/motion/keys/1/time", 1.5, false,
                "keys[1].time: must be a normalized time in [0, 1]"},
        BadCase{"ShortRotation", "/states/0/motion/children/0/motion/pose/Hips", nlohmann::json::array({1, 2}), false,
                "motion.children[0].motion.pose.Hips: must be [x, y, z]"},
        BadCase{"TwoMotionForms", "/states/0/motion/pose", nlohmann::json::object(), false,
                "states[0].motion: a motion is exactly one of"},
        BadCase{"NoStates", "/states", nlohmann::json::array(), false, "states: needs at least one state"},
        BadCase{"MissingStates", "/states", nullptr, true, "top level: missing 'states'"},
        BadCase{"OnEnterWrongKind", "/states/0/onEnter/Go", 1, false, "states[0].onEnter.Go: must be true or false"},
        BadCase{"OnEnterUnknown", "/states/0/onEnter/Stop", true, false, "onEnter.Stop: no parameter named 'Stop'"},
        BadCase{"CurveShortValue", "/states/0/rootMotion/velocity/points/1/value", nlohmann::json::array({0, 2}), false,
                "rootMotion.velocity.points[1].value: must be [x, y, z]"},
        BadCase{"ToSelfOutsideAnyState", "/states/1/transitions/0/toSelf", true, false,
                "states[1].transitions[0]: unknown key 'toSelf'"}),
    [](const auto& p) { return p.param.label; });

// Generated files far beyond what a character needs: each is turned away with the bound it broke, before it can take
// the stack or the memory.
TEST(ControllerLoader, HostileFilesMeetNamedBounds) {
    // Wraps a motion in a minimal controller; the Float S is there for the nested blends to refer
    // to.
    auto states = [](const std::string& motion) {
        return R"({"parameters": [{"name": "S", "type": "Float"}], "states": [{"name": "A", "motion": )" + motion + "}]}";
    };
    std::string blends = R"({"pose": {}})";
    // Each pass adds three levels of JSON: the blend object, its children list and the child
    // object. With the outer document and the innermost pose, 18 passes reach 59 levels, under the
    // general limit of 64, so it is the blend limit of 16 that is met.
    for (int i = 0; i < 18; ++i) blends = R"({"blend": "S", "children": [{"at": 0, "motion": )" + blends + "}]}";
    std::string joints;
    for (int i = 0; i < 200; ++i) joints += std::string(i ? "," : "") + "\"J" + std::to_string(i) + "\": [0, 0, 0]";
    std::string keys;
    // Times step by 1/4100, about 0.00024, which survives the six decimals of std::to_string, and
    // the last stays below 1. The keys are therefore valid in order and range, and only their
    // number is too high.
    for (int i = 0; i < 4100; ++i)
        keys += std::string(i ? "," : "") + R"({"time": )" + std::to_string(i / 4100.0) + R"(, "pose": {}})";
    const std::pair<std::string, const char*> cases[] = {
        {states(R"({"pose": {"Hips": )" + std::string(5000, '[') + std::string(5000, ']') + "}}"),
         "controllers/hostile.json: lists and objects nest deeper than 64 levels"},
        {states(blends), "blends nest deeper than 16 levels"},
        {states(R"({"pose": {)" + joints + "}}"), "more than 128 joints in the file"},
        {states(R"({"keys": [)" + keys + "]}"), "more than 4096 poses in the file"},
    };
    for (auto& [text, expected] : cases) {
        try {
            parseController(text, "controllers/hostile.json");
            ADD_FAILURE() << "accepted " << text.substr(0, 200);
        } catch (const AnimationAssetError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST(ControllerLoader, RejectsTextThatIsNotJson) {
    try {
        parseController("{ \"states\": [", "controllers/broken.json");
        FAIL();
    } catch (const AnimationAssetError& e) {
        // Stops before the JSON library's own explanation, so its wording is free to change.
        EXPECT_NE(std::string(e.what()).find("controllers/broken.json: not valid JSON"), std::string::npos) << e.what();
    }
}

// A fixture of its own is needed for the scratch assets and log helpers, and googletest does not
// let TEST and TEST_F share a suite name.
class ControllerFiles : public test::AnimationTest {};

TEST_F(ControllerFiles, LoadsByNameOnceAndSharesTheAsset) {
    UseScratchAssets({{"controllers/walker.json", kGood}});
    ControllerPtr a = loadController("walker");
    EXPECT_EQ(a->name, "walker");
    EXPECT_EQ(a->file, "controllers/walker.json");
    // Compares pointers, not contents: the second load must hand back the same asset.
    EXPECT_EQ(loadController("walker"), a);
    EXPECT_EQ(loadController("walker.json")->file, "controllers/walker.json");
}

TEST_F(ControllerFiles, MissingAndMalformedFilesSayWhichFile) {
    // The huge file is 2 MiB of spaces. That is not JSON either, but the expected message says it
    // cannot be read, so it is turned away before parsing.
    UseScratchAssets({{"controllers/typo.json", R"({"states": [{"name": "A", "lenght": 1}]})"},
                      {"controllers/huge.json", std::string(2u << 20, ' ')}});
    // The two names that are not plain asset names are refused for the name itself, not reported
    // as missing files.
    const std::pair<const char*, const char*> cases[] = {
        {"huge", "controllers/huge.json: controllers asset 'huge' cannot be read ("},
        {"nowhere", "controllers/nowhere.json: controllers asset 'nowhere' not found"},
        {"../secrets", "controllers asset name '../secrets' is not a plain asset name"},
        {"", "controllers asset name '' is not a plain asset name"},
        {"typo", "controllers/typo.json: states[0]: unknown key 'lenght'"},
    };
    for (auto& [name, expected] : cases) {
        try {
            loadController(name);
            ADD_FAILURE() << "loaded " << name;
        } catch (const AnimationAssetError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(ControllerFiles, ABadAssetOnAComponentIsLoggedAndTheOldOneKept) {
    UseScratchAssets({{"controllers/good.json", kGood}, {"controllers/bad.json", "[]"}});
    SceneObject* o = createObject("Crab");
    auto* ac = o->addComponent<AnimationController>();
    ASSERT_TRUE(ac->setController("good"));
    // The file holds valid JSON of the wrong shape, a list. Both the asset and the controller name
    // must stay at the old value, so that they keep agreeing after the failure.
    EXPECT_FALSE(ac->setController("bad"));
    EXPECT_EQ(ac->asset()->name, "good");
    EXPECT_EQ(ac->controller, "good");
    EXPECT_EQ(Logged(LogLevel::Error, "'Crab': cannot use animation controller 'bad': controllers/bad.json: "
                                      "top level: must be an object"),
              1)
        << AllLines();
}

}  // namespace
}  // namespace dive

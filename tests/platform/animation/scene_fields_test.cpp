// Scene files place the animation components with the field names the loader reads.
#include <gtest/gtest.h>

#include "anim_test_support.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/scene/scene_loader.hpp"

namespace dive {
namespace {

// Loads scenes from JSON text and checks that the fields reach AnimationController and ClipPlayer,
// then runs frames to see that the loaded data also plays. The two failing scenes check how errors
// surface: a missing controller asset is logged and the component stays without one, while a bad
// enum value in a clip makes the load throw SceneError.
class AnimationSceneFields : public test::AnimationTest {};

// The keys of 'open' end at 1 s but its length is 1.5 s, so the length has to come from the field
// and not from the last key.
const char* kScene = R"({"objects": [
  {"name": "Diver", "components": [
    {"type": "AnimationController", "fields": {"controller": "diver_boat", "speed": 1.5, "applyRootMotion": false}}]},
  {"name": "Chest", "children": [{"name": "Lid"}], "components": [
    {"type": "ClipPlayer", "fields": {"clip": "open", "playAutomatically": false, "clips": [
      {"name": "open", "length": 1.5, "wrap": "ClampForever", "interpolation": "Smooth",
       "tracks": [{"target": "Lid", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [-110, 0, 0]}]}]},
      {"name": "shut", "wrap": "Once", "speed": 2,
       "tracks": [{"target": "Lid", "rotation": [{"time": 0, "value": [-110, 0, 0]}, {"time": 1, "value": [0, 0, 0]}]}]}
    ]}}]}
]})";

TEST_F(AnimationSceneFields, ControllersAndClipsLoadFromASceneFile) {
    SceneLoader::loadSceneFromText(kScene, "scenes/test.json", "test");
    auto* ac = findObject("Diver")->getComponent<AnimationController>();
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->controller, "diver_boat");
    EXPECT_FLOAT_EQ(ac->speed, 1.5f);
    EXPECT_FALSE(ac->applyRootMotion);
    ASSERT_NE(ac->asset(), nullptr);
    // No frame has run yet: the asset is resolved and its start state entered by the time the load
    // returns.
    EXPECT_TRUE(ac->inState("Standing"));

    auto* cp = findObject("Chest")->getComponent<ClipPlayer>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->clip, "open");
    EXPECT_FALSE(cp->playAutomatically);
    ASSERT_EQ(cp->states().size(), 2u);
    const ClipDef& open = *cp->state("open")->clip;
    EXPECT_EQ(open.wrap, ClipWrap::ClampForever);
    EXPECT_EQ(open.interpolation, ClipInterpolation::Smooth);
    EXPECT_FLOAT_EQ(open.length, 1.5f);
    ASSERT_EQ(open.tracks.size(), 1u);
    EXPECT_EQ(open.tracks[0].target, "Lid");
    EXPECT_EQ(open.tracks[0].rotation.size(), 2u);
    // The clip's own speed field becomes the speed of its playback state.
    EXPECT_FLOAT_EQ(cp->state("shut")->speed, 2.0f);

    Frames(5);
    EXPECT_FALSE(cp->isPlaying());
    // Without a name, play starts the clip named by the clip field, here 'open'.
    cp->play();
    // 75 steps of 0.02 s reach the length of 1.5 s. The lid has held its last key since 1 s.
    Frames(75);
    EXPECT_TRUE(cp->isPlaying("open"));  // clamps, keeps playing
    EXPECT_LT(Quat::angle(findObject("Chest/Lid")->localRotation(), Quat::euler(-110, 0, 0)), 0.05f);
}

TEST_F(AnimationSceneFields, AMissingControllerAssetIsReportedWithTheObject) {
    SceneLoader::loadSceneFromText(
        R"({"objects": [{"name": "Boat", "children": [{"name": "Diver", "components": [
            {"type": "AnimationController", "fields": {"controller": "diver_bote"}}]}]}]})",
        "scenes/test.json", "test");
    // The object is named by its path from the root, and the message carries the cause from the
    // asset lookup.
    EXPECT_EQ(Logged(LogLevel::Error, "'Boat/Diver': cannot use animation controller 'diver_bote': "
                                      "controllers/diver_bote.json: controllers asset 'diver_bote' not found"),
              1)
        << AllLines();
    auto* ac = findObject("Boat/Diver")->getComponent<AnimationController>();
    EXPECT_EQ(ac->asset(), nullptr);
    Frames(2);
    EXPECT_EQ(ac->currentStateName(), "");
    // Said once, not again at start.
    EXPECT_EQ(Logged(LogLevel::Warning, "has no controller asset"), 0) << AllLines();
}

TEST_F(AnimationSceneFields, TheLoaderNamesABadClipField) {
    try {
        SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Chest", "components": [
            {"type": "ClipPlayer", "fields": {"clips": [{"name": "open", "wrap": "Twice"}]}}]}]})",
                                       "scenes/test.json", "test");
        // Reached only if the load did not throw. An exception of another type is not caught here,
        // and the test framework reports it as a failure.
        FAIL() << "accepted";
    } catch (const SceneError& e) {
        // The message has to lead to the spot: the scene file, then the object, then the field.
        const std::string msg = e.what();
        EXPECT_NE(msg.find("scenes/test.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find("Chest"), std::string::npos) << msg;
        EXPECT_NE(msg.find("wrap"), std::string::npos) << msg;
    }
}

}  // namespace
}  // namespace dive

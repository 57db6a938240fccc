/*
 * Steps a screen cover and an on-screen controls group through time in fixed frames of 1/64 s and
 * checks their opacity at exact moments. CoverScene writes a scene around one Fader, and Cover
 * reaches its group through Fader::instance, so after a scene change the same call reads the new
 * scene's cover. The tests steer that fader by setting its fade flag and running frames. The
 * CanvasFader test sends press and release input instead, once as a mouse and once as a touch.
 */
#include "core/fader.hpp"

#include <gtest/gtest.h>

#include "core/canvas_fader.hpp"
#include "core_test_support.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/ui_group.hpp"

namespace dive::test {
namespace {

// The group is given alpha 0.25 so that an opacity of 1 right after loading must come from the
// fader and not from the scene. The two flags are parameters because the fader overwrites them
// once it starts to move.
std::string CoverScene(float delay, bool interactable = true, bool blocks = true) {
    return R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Cover", "components": [
            { "type": "UiRect", "fields": { "anchorBottomLeft": [0, 0], "anchorTopRight": [1, 1], "sizeBeyondAnchors": [0, 0] } },
            { "type": "UiImage", "fields": { "color": "#06121e" } },
            { "type": "UiGroup", "fields": { "alpha": 0.25, "interactable": )" +
           std::string(interactable ? "true" : "false") + R"(, "blocksTaps": )" +
           std::string(blocks ? "true" : "false") + R"( } },
            { "type": "Fader", "fields": { "delay": )" +
           std::to_string(delay) + R"( } } ] } ] } ] })";
}

class FaderTest : public CoreTest {
protected:
    UiGroup& Cover() { return *Fader::instance->cg; }
};

TEST_F(FaderTest, StartsCoveredAndIsClearOneSecondAfterTheFirstFrame) {
    Load(CoverScene(0.0f));
    ASSERT_TRUE(Fader::instance);
    ASSERT_TRUE(Fader::instance->cg);
    EXPECT_EQ(Cover().alpha(), 1.0f) << "covered from creation, whatever the scene said";
    // After 63 frames 63/64 of the cover is gone and 1/64 is left. Frame 64 must land on exactly
    // 0, and the 30 frames after it must not push the value below.
    Frames(63);
    EXPECT_NEAR(Cover().alpha(), 1.0f / 64.0f, 1e-5f);
    EXPECT_FALSE(Cover().blocksTaps) << "the uncovering cover already lets taps through";
    EXPECT_FALSE(Cover().interactable);
    Frames(1);
    EXPECT_EQ(Cover().alpha(), 0.0f);
    Frames(30);
    EXPECT_EQ(Cover().alpha(), 0.0f);
}

TEST_F(FaderTest, DuringTheDelayNothingChangesThenTheFlagsFollowFade) {
    Load(CoverScene(0.5f, true, true));
    // Half a second is 32 frames, which use up the delay without moving the opacity. The frame
    // after them takes the first step, to 1 - 1/64, and clears the flags with it.
    Seconds(0.5f);
    EXPECT_EQ(Cover().alpha(), 1.0f);
    EXPECT_TRUE(Cover().interactable) << "the scene's flags stand while the delay runs";
    EXPECT_TRUE(Cover().blocksTaps);
    EXPECT_LE(Fader::instance->delay, 0.0f);
    Frames(1);
    EXPECT_NEAR(Cover().alpha(), 1.0f - kStep, 1e-5f);
    EXPECT_FALSE(Cover().blocksTaps);
    Seconds(1.0f);
    EXPECT_EQ(Cover().alpha(), 0.0f);
}

TEST_F(FaderTest, CoveringHalfWayReversesFromTheCurrentOpacityAndBlocksInputAtOnce) {
    // Both flags start as false, so finding them true after fade is set shows that the fader wrote
    // them.
    Load(CoverScene(0.0f, false, false));
    Seconds(0.40625f);  // 26 frames
    const float before = Cover().alpha();
    // 26 frames take off 26/64 and leave 0.59375. Covering then adds 1/64 a frame from that value,
    // so 1 + 25 frames bring it back to 1 without a jump to either end.
    EXPECT_NEAR(before, 0.59375f, 1e-5f);
    Fader::instance->fade = true;
    Frames(1);
    EXPECT_NEAR(Cover().alpha(), before + kStep, 1e-5f);
    EXPECT_TRUE(Cover().blocksTaps);
    EXPECT_TRUE(Cover().interactable);
    Frames(25);
    EXPECT_NEAR(Cover().alpha(), 1.0f, 1e-5f);
    Frames(20);
    EXPECT_EQ(Cover().alpha(), 1.0f) << "held at opaque";
}

TEST_F(FaderTest, ASceneChangeASecondAfterFadeFindsTheScreenJustCovered) {
    Load(CoverScene(0.0f));
    Seconds(2.0f);
    ASSERT_EQ(Cover().alpha(), 0.0f);

    // What the menus do: set fade, wait one second, change the scene (at the end of that frame).
    Engine::get().setSceneLoader([](const std::string& name) {
        Load(CoverScene(0.0f), name);
        return true;
    });
    auto* caller = createObject("Menu")->addComponent<Component>();
    float atChange = -1.0f, oneFrameEarlier = -1.0f;
    Fader::instance->fade = true;
    // From a clear screen, frame 63 leaves the cover at 63/64 and frame 64 makes it opaque. A wait
    // of exactly one second therefore sees full cover only if the fader has taken its step before
    // the callback runs in that frame.
    caller->waitThenCallback(1.0f - kStep, [&] { oneFrameEarlier = Cover().alpha(); });
    caller->waitThenCallback(1.0f, [&] {
        atChange = Cover().alpha();
        loadScene("level1");
    });
    Seconds(1.0f);
    EXPECT_LT(oneFrameEarlier, 1.0f);
    EXPECT_EQ(atChange, 1.0f);
    EXPECT_EQ(World::get().currentSceneName(), "level1");

    // The new scene's fader takes over, covered.
    ASSERT_TRUE(Fader::instance);
    EXPECT_EQ(Fader::instance->object().sceneId(), World::get().currentSceneId());
    EXPECT_FALSE(Fader::instance->fade);
    EXPECT_EQ(Cover().alpha(), 1.0f);
}

// The warning comes while the scene loads, before any frame. The fader still registers itself as
// the instance, so callers can reach it and must expect cg to be empty.
TEST_F(FaderTest, AFaderWithoutAGroupWarnsAndDoesNothing) {
    Load(R"({ "objects": [ { "name": "Cover", "components": [ { "type": "Fader" } ] } ] })");
    EXPECT_TRUE(log.anyContains("no UiGroup"));
    Frames(5);
    ASSERT_TRUE(Fader::instance);
    EXPECT_FALSE(Fader::instance->cg);
}

struct PointerKind {
    const char* name;
    bool touch;
};

class CanvasFaderTest : public CoreTest, public ::testing::WithParamInterface<PointerKind> {
protected:
    void Press(bool down) {
        InputState& in = InputState::get();
        if (!GetParam().touch) {
            in.setMouseButton(down);
        } else if (down) {
            // Begin and end pass the same touch id, so the release belongs to the press that
            // started it.
            in.touchBegin(7, {400, 300});
        } else {
            in.touchEnd(7, {400, 300});
        }
    }
};

TEST_P(CanvasFaderTest, ATenthOfASecondTouchShowsForTwoSecondsThenFadesOutOverTwo) {
    Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Controls", "components": [
            { "type": "UiGroup", "fields": { "interactable": false, "blocksTaps": false } },
            { "type": "CanvasFader" } ] } ] } ] })");
    auto* fader = firstComponentOfType<CanvasFader>();
    ASSERT_NE(fader, nullptr);
    Frames(1);
    ASSERT_TRUE(fader->cg);
    UiGroup& group = *fader->cg;
    EXPECT_EQ(group.alpha(), 0.0f);
    Seconds(1.0f);
    EXPECT_EQ(group.alpha(), 0.0f) << "nothing shows without a touch";

    Press(true);
    Frames(6);  // about a tenth of a second
    EXPECT_EQ(group.alpha(), 1.0f);
    Press(false);
    Frames(1);
    const double released = time::gameSeconds();
    Seconds(1.9f);
    EXPECT_EQ(group.alpha(), 1.0f) << "still fully shown " << time::gameSeconds() - released << " s after release";
    // About 2.9 s after the release, two seconds of full display and 0.9 s of the two-second fade
    // have passed, which leaves a little over half the opacity.
    Seconds(1.0f);
    EXPECT_NEAR(group.alpha(), 0.53f, 0.01f) << "half way through the fade";
    Seconds(1.1f);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_LE(fader->time, 0.0f);
    // The countdown may end slightly below zero, so the test compares it with its own stopped
    // value and not with 0.
    const float stopped = fader->time;
    Frames(10);
    EXPECT_EQ(fader->time, stopped) << "then it stops changing";
    EXPECT_FALSE(group.interactable) << "its flags are never touched";
    EXPECT_FALSE(group.blocksTaps);
}

INSTANTIATE_TEST_SUITE_P(Pointers, CanvasFaderTest,
                         ::testing::Values(PointerKind{"Mouse", false}, PointerKind{"Touch", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace dive::test

// Which element a tap reaches: the topmost one that catches it, never one covered by a blocking element, nothing
// under a non-interactable group, nothing inactive.
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

constexpr Vec2 kCentre{960, 540};

TEST_F(UiTest, TheTopmostButtonGetsTheTap) {
    SceneObject* canvas = makeCanvas();
    int below = 0, above = 0;
    makeButton(canvas, "Below", {0, 0}, {400, 200}, &below);
    makeButton(canvas, "Above", {100, 0}, {400, 200}, &above);  // later sibling: drawn on top
    frame();
    click(kCentre);  // where both overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    click(kCentre + Vec2{-150, 0});  // only the lower one is here
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
}

TEST_F(UiTest, AHigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
    SceneObject* top = makeCanvas("Top", 5);
    SceneObject* bottom = makeCanvas("Bottom", 0);
    int onTop = 0, onBottom = 0;
    makeButton(top, "A", {0, 0}, {300, 300}, &onTop);
    makeButton(bottom, "B", {0, 0}, {300, 300}, &onBottom);
    click(kCentre);
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(onBottom, 0);
}

struct CoverCase {
    const char* name;
    bool coverHasGroup;
    bool coverBlocks;        // the cover's group blocksTaps
    bool buttonGroupInteractable;
    bool buttonActive;
    int expectedClicks;
};

class TapRouting : public UiTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(TapRouting, CoversGroupsAndActiveFlagsDecide) {
    const CoverCase& c = GetParam();
    SceneObject* canvas = makeCanvas();
    int clicks = 0;
    SceneObject* holder = createObject("Holder", canvas);
    auto* holderGroup = holder->addComponent<UiGroup>();
    holderGroup->interactable = c.buttonGroupInteractable;
    SceneObject* button = makeButton(holder, "Button", {0, 0}, {300, 100}, &clicks);
    button->setActive(c.buttonActive);
    if (c.coverHasGroup) {
        // A full-screen cover above the button, as a fader is.
        SceneObject* cover = createObject("Cover", canvas);
        cover->addComponent<UiImage>()->color = Color(0, 0, 0, 0.5f);
        cover->addComponent<UiGroup>()->blocksTaps = c.coverBlocks;
    }
    click(kCentre);
    EXPECT_EQ(clicks, c.expectedClicks);
}

INSTANTIATE_TEST_SUITE_P(Rules, TapRouting,
                         ::testing::Values(CoverCase{"plain", false, false, true, true, 1},
                                           CoverCase{"blocking_cover", true, true, true, true, 0},
                                           CoverCase{"see_through_cover", true, false, true, true, 1},
                                           CoverCase{"non_interactable_group", false, false, false, true, 0},
                                           CoverCase{"inactive_button", false, false, true, false, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(UiTest, ANonInteractableButtonStillKeepsTheTapFromTheOneBelow) {
    SceneObject* canvas = makeCanvas();
    int below = 0, above = 0;
    makeButton(canvas, "Below", {0, 0}, {300, 100}, &below);
    makeButton(canvas, "Above", {0, 0}, {300, 100}, &above)->getComponent<Button>()->interactable = false;
    click(kCentre);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    // Deactivated, it no longer covers anything.
    findObject("Canvas/Above")->setActive(false);
    click(kCentre);
    EXPECT_EQ(below, 1);
}

TEST_F(UiTest, AButtonFiresOnReleaseOnlyWhenTheReleaseIsOverIt) {
    SceneObject* canvas = makeCanvas();
    int clicks = 0;
    auto* b = makeButton(canvas, "Button", {0, 0}, {300, 100}, &clicks)->getComponent<Button>();
    mouseDown(kCentre);
    frame();
    EXPECT_EQ(clicks, 0);  // nothing on press
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(b->hovered());
    mouseMove({100, 100});
    frame();
    EXPECT_TRUE(b->pressed());
    EXPECT_FALSE(b->hovered());
    mouseUp({100, 100});
    frame();
    EXPECT_EQ(clicks, 0);  // slid off: changed their mind
    EXPECT_FALSE(b->pressed());

    // Sliding off and back on still clicks.
    mouseDown(kCentre);
    frame();
    mouseMove({100, 100});
    frame();
    mouseUp(kCentre);
    frame();
    EXPECT_EQ(clicks, 1);

    // Pressed elsewhere and released on the button: not a tap on it.
    mouseDown({100, 100});
    frame();
    mouseUp(kCentre);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, APressAndReleaseInOneFrameIsATap) {
    SceneObject* canvas = makeCanvas();
    int clicks = 0;
    makeButton(canvas, "Button", {0, 0}, {300, 100}, &clicks);
    input->next([](InputState& s) {
        s.setMousePosition(kCentre);
        s.setMouseButton(true);
        s.setMouseButton(false);
    });
    frame();
    EXPECT_EQ(clicks, 1);
    touchDown(7, kCentre);
    touchUp(7, kCentre);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, TouchesTapAndTheMouseIsIgnoredWhileAFingerIsDown) {
    SceneObject* canvas = makeCanvas();
    int clicks = 0;
    makeButton(canvas, "Button", {0, 0}, {300, 100}, &clicks);
    // A touch screen reports the finger twice: as a touch and as a made-up mouse press.
    input->next([](InputState& s) {
        s.touchBegin(1, kCentre);
        s.setMousePosition(kCentre);
        s.setMouseButton(true);
    });
    frame();
    input->next([](InputState& s) {
        s.touchEnd(1, kCentre);
        s.setMouseButton(false);
    });
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AButtonDeactivatedWhilePressedDoesNotFire) {
    SceneObject* canvas = makeCanvas();
    int clicks = 0;
    SceneObject* button = makeButton(canvas, "Button", {0, 0}, {300, 100}, &clicks);
    mouseDown(kCentre);
    frame();
    button->setActive(false);
    mouseUp(kCentre);
    frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, PointerOverUiTellsTheGameToLeaveTheTapAlone) {
    SceneObject* canvas = makeCanvas();
    makeRect(canvas, "Panel", {0, 0}, {0, 0}, {400, 400}, {0, 0})->addComponent<UiImage>();
    // Labels do not catch taps unless asked to.
    makeRect(canvas, "Caption", {1, 1}, {0, 0}, {400, 400}, {1, 1})->addComponent<TextLabel>()->text = "12:00";
    makeRect(canvas, "Stick", {1, 0}, {-300, 300}, {300, 300})->addComponent<Joystick>();

    struct Probe {
        Vec2 at;
        bool over;
    };
    for (Probe p : {Probe{{100, 100}, true}, Probe{kCentre, false}, Probe{{1800, 1000}, false}}) {
        mouseMove(p.at);
        frame();
        EXPECT_EQ(UiSystem::isPointerOverUi(), p.over) << p.at.x << ", " << p.at.y;
        EXPECT_EQ(ui->isOverUi(p.at), p.over);
    }

    // A finger that pressed the stick stays the UI's while it wanders over the world, up to its release.
    touchDown(3, {1620, 300});
    frame();
    EXPECT_TRUE(UiSystem::isPointerOverUi());
    touchMove(3, kCentre);
    frame();
    EXPECT_TRUE(UiSystem::isPointerOverUi());
    touchUp(3, kCentre);
    frame();
    EXPECT_TRUE(UiSystem::isPointerOverUi());
    frame();
    EXPECT_FALSE(UiSystem::isPointerOverUi());  // the mouse is back as the primary pointer, over nothing

    // A tap on the open world is the game's.
    touchDown(4, kCentre);
    frame();
    EXPECT_FALSE(UiSystem::isPointerOverUi());

    Engine::get().reset();
    EXPECT_FALSE(UiSystem::isPointerOverUi());  // no UI system at all
}

}  // namespace
}  // namespace dive::test

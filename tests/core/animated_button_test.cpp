/*
 * Loads a menu with one animated button from scene text and steps it frame by frame through
 * sliding in, being tapped, filling its overlay, sliding out and firing its action. MenuScene
 * writes the scene; LoadMenu loads it and keeps pointers to the button and to a probe that counts
 * fired actions. Between frames the tests read the position, the overlay and the recorded sounds.
 * The expected values rest on the fixed step kStep, so changing it moves the frame on which things
 * happen.
 */
#include "core/animated_button.hpp"

#include <gtest/gtest.h>

#include "core/audio_manager.hpp"
#include "core/localized_string.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/button.hpp"
#include "sound_test_support.hpp"
#include "ui_test_support.hpp"

namespace dive::test {

// Stands in for the main menu: the buttons' events call its operations.
class SiteProbe : public Component {
public:
    int site1 = 0;
    int site2 = 0;
    // Publishes the counters as named operations, which the button's "activate" entry in the scene
    // text refers to.
    void visit(Fields& f) override {
        f.op("Site1", [this] { ++site1; });
        f.op("Site2", [this] { ++site2; });
    }
};
// The scene text creates this component by its type name, which takes a registration.
REEFDIVE_COMPONENT(SiteProbe);

namespace {

// Has to match the anchoredPosition that MenuScene writes for the button.
constexpr Vec2 kRest{0, 200};
constexpr float kButtonWidth = 600.0f;

// overlay: "empty" starts at width 0 and fills from the left; "full" starts as wide as the button.
std::string MenuScene(float delay, const char* overlay = "empty", float buttonWidth = kButtonWidth) {
    // Anything but "full" gives the empty overlay. Its anchors meet on the left edge and its pivot
    // is there too, so added width extends to the right only.
    const std::string fill =
        std::string(overlay) == "full"
            ? R"("anchorBottomLeft": [0, 0], "anchorTopRight": [1, 1], "sizeBeyondAnchors": [0, 0])"
            : R"("anchorBottomLeft": [0, 0], "anchorTopRight": [0, 1], "pivot": [0, 0.5], "sizeBeyondAnchors": [0, 0])";
    // Only the Site1 operation is wired to the button, so site2 must stay at zero. The label holds
    // the key level_1, not the text to be shown.
    return R"({ "objects": [
    { "name": "GameState", "components": [ { "type": "LocalizedString" } ] },
    { "name": "Sounds", "components": [ { "type": "AudioManager" } ], "children": [ )" +
           SoundObject("button") + R"( ] },
    { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
    { "name": "Menu", "components": [ { "type": "SiteProbe" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Site1", "components": [
          { "type": "UiRect", "fields": { "anchoredPosition": [0, 200], "sizeBeyondAnchors": [)" +
           std::to_string(buttonWidth) + R"(, 140] } },
          { "type": "UiImage" }, { "type": "Button" },
          { "type": "AnimatedButton", "fields": { "animatedElement": "Canvas/Site1/Fill", "text": "Canvas/Site1/Label",
              "delay": )" +
           std::to_string(delay) + R"(,
              "activate": [ { "target": "Menu", "component": "SiteProbe", "op": "Site1" } ] } } ],
        "children": [
          { "name": "Fill", "components": [ { "type": "UiRect", "fields": { )" +
           fill + R"( } },
                                            { "type": "UiImage", "fields": { "color": "#ffd36e" } } ] },
          { "name": "Label", "components": [ { "type": "UiRect" },
                                             { "type": "TextLabel", "fields": { "text": "level_1" } } ] } ] } ] } ] })";
}

class AnimatedButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sound = std::make_unique<TestSound>();
        sound->addEffects(0.3f);
    }
    void TearDown() override {
        // The sound is released last, the reverse of SetUp, so it still exists while the base
        // class tears down.
        UiTest::TearDown();
        sound.reset();
    }
    // A failed assertion here ends only this helper and not the calling test. The pointers belong
    // to the loaded scene and go stale when it is unloaded.
    void LoadMenu(float delay = 0.0f, const char* overlay = "empty", float width = kButtonWidth) {
        Load(MenuScene(delay, overlay, width), "menu");
        button = firstComponentOfType<AnimatedButton>();
        menu = firstComponentOfType<SiteProbe>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(menu, nullptr);
    }
    float X() const { return At(button->object()).x; }
    float OverlayWidth() const { return button->animatedElement->width(); }
    bool OverlayShown() const { return button->animatedElement->object().activeFlag(); }
    int ButtonSounds() {
        int n = 0;
        // Taking the events empties the record, so a call counts the clicks since the last one and
        // discards other events.
        for (const auto& e : sound->takeEvents()) n += e == "started button";
        return n;
    }
    AnimatedButton* button = nullptr;
    SiteProbe* menu = nullptr;
    std::unique_ptr<TestSound> sound;
};

TEST_F(AnimatedButtonTest, WaitsItsDelayThenSlidesInWithATranslatedLabel) {
    LoadMenu(0.5f);
    Frames(1);
    // The button remembers its resting place in pos while it is itself parked kSlide further
    // right.
    EXPECT_EQ(button->pos, Vec3(kRest.x, kRest.y, 0));
    EXPECT_EQ(button->text->text, "Donator, France");
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(button->defaultSize.x, 0.0f);
    EXPECT_EQ(X(), kRest.x + kSlide);
    EXPECT_GE(button->btn->worldRect().min.x, kWindowWidth) << "parked out of sight";
    // Half a second is 32 steps of 1/64 s. One frame has already run, so this adds the remaining
    // 31.
    Seconds(0.5f - kStep);  // the delay runs out at the end of the 32nd frame
    EXPECT_EQ(X(), kRest.x + kSlide) << "still waiting";
    Frames(1);
    // A sliding frame closes 8 * kStep, or one eighth, of the gap, which leaves seven eighths
    // after the first.
    EXPECT_NEAR(X() - kRest.x, kSlide * (1.0f - 8.0f * kStep), 1e-2f);
    Seconds(2.0f);
    EXPECT_NEAR(X(), kRest.x, 0.5f);
}

TEST_F(AnimatedButtonTest, ATapPlaysTheClickFillsAndFiresOnceNearlyOffScreen) {
    LoadMenu();
    Seconds(2.0f);
    // Drops what was recorded during the slide in, so the counts below start with the tap.
    sound->takeEvents();

    Tap(button->object());
    EXPECT_TRUE(button->callevent);
    EXPECT_TRUE(button->hide);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(ButtonSounds(), 1);
    // Tapped again and again while it is still in reach: one sound each, still one action.
    Tap(button->object());
    Tap(button->object());
    EXPECT_EQ(ButtonSounds(), 2);
    EXPECT_EQ(menu->site1, 0) << "the action waits until the button has nearly left";

    int firedAtFrame = -1;
    // Stepping singly stops on the very frame the action fires, so the position read afterwards
    // belongs to it. The limit of 200 ends the loop if it never does.
    for (int frame = 0; frame < 200 && firedAtFrame < 0; ++frame) {
        Frames(1);
        if (menu->site1 > 0) firedAtFrame = frame;
    }
    ASSERT_GE(firedAtFrame, 0);
    EXPECT_LT(kRest.x + kSlide - X(), kSlide / 5.0f);
    // With the overlay nearly full a frame closes about a sixteenth of the gap. The first value
    // under 0.2 of kSlide is then no lower than about 0.19, comfortably above the 0.16 demanded
    // here.
    EXPECT_GT(kRest.x + kSlide - X(), kSlide / 5.0f * 0.8f) << "not long after crossing the line";
    EXPECT_TRUE(button->activated);
    EXPECT_FALSE(button->callevent);
    EXPECT_NEAR(OverlayWidth(), kButtonWidth, 5.0f) << "filled by now";
    // A tap that still lands after the action ran (the finger was quicker than the slide) fires nothing more.
    button->getComponent<Button>()->click();
    EXPECT_EQ(ButtonSounds(), 1);
    Seconds(3.0f);
    EXPECT_EQ(menu->site1, 1);
    EXPECT_EQ(menu->site2, 0);

    // Show brings it back at rest, the overlay gone and its size reset; a new tap fires again, once.
    button->Show();
    // These resets hold straight after Show, before another frame has run.
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(OverlayWidth(), 0.0f);
    EXPECT_FALSE(button->activated);
    Seconds(2.0f);
    EXPECT_NEAR(X(), kRest.x, 0.5f);
    Tap(button->object());
    Seconds(3.0f);
    // The probe keeps counting across Show, so two means one more action since the first.
    EXPECT_EQ(menu->site1, 2);
}

TEST_F(AnimatedButtonTest, HideWithoutATapSlidesOutWithoutFiring) {
    LoadMenu();
    Seconds(2.0f);
    button->Hide();
    // Hiding shows the overlay just as a tap does; what differs is that no action is pending.
    EXPECT_TRUE(OverlayShown());
    Seconds(4.0f);
    EXPECT_NEAR(X(), kRest.x + kSlide, 1.0f);
    EXPECT_EQ(menu->site1, 0);
    EXPECT_EQ(ButtonSounds(), 0);
    button->Show();
    Seconds(2.0f);
    EXPECT_NEAR(X(), kRest.x, 0.5f);
    EXPECT_EQ(menu->site1, 0);
}

struct OverlayCase {
    const char* overlay;
    // For a full overlay this is 4 / 64 = 0.0625. For an empty one it is 0, so the button stays
    // put on that frame.
    float firstShare;  // share of the gap closed on the first sliding frame
};

class AnimatedButtonOverlay : public AnimatedButtonTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(AnimatedButtonOverlay, TheSlideOutPaceFollowsHowFullTheOverlayIs) {
    LoadMenu(0.0f, GetParam().overlay);
    Seconds(3.0f);
    // The slide in only approaches its rest position, so the gap is measured from where the button
    // really is.
    const float start = X();
    const float gap = kRest.x + kSlide - start;
    button->Hide();
    Frames(1);
    EXPECT_NEAR((X() - start) / gap, GetParam().firstShare, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Overlays, AnimatedButtonOverlay,
                         ::testing::Values(OverlayCase{"full", 4.0f * kStep}, OverlayCase{"empty", 0.0f}),
                         [](const auto& p) { return std::string(p.param.overlay); });

TEST_F(AnimatedButtonTest, TheOverlayWidensAtTenPerSecondTowardTheButtonsWidth) {
    LoadMenu();
    Seconds(2.0f);
    const float height = button->animatedElement->height();
    button->Hide();
    float w = OverlayWidth();
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        // The overlay gains 10 / 64 of the missing width per frame: from 0 to 93.75, then to about
        // 172.9 of 600.
        const float expected = w + kStep * (kButtonWidth - w) * 10.0f;
        EXPECT_NEAR(OverlayWidth(), expected, 1e-2f);
        // Continuing from the measured width keeps rounding errors from building up over the ten
        // frames.
        w = OverlayWidth();
    }
    EXPECT_EQ(button->animatedElement->height(), height) << "its height stays";
}

// A button of zero width has no filled share to set the pace by, yet it must not get stuck.
TEST_F(AnimatedButtonTest, AButtonWithoutWidthStillLeavesAndFires) {
    LoadMenu(0.0f, "empty", 0.0f);
    Seconds(2.0f);
    button->Hide();
    // Hide on its own fires nothing, so the flag that a tap would set is raised by hand.
    button->callevent = true;
    Seconds(3.0f);
    EXPECT_NEAR(X(), kRest.x + kSlide, 1.0f);
    EXPECT_EQ(menu->site1, 1);
}

TEST_F(AnimatedButtonTest, WithSoundOffATapIsSilentButStillFires) {
    LoadMenu();
    // The switch belongs to an object in the scene, so it can be set only after loading.
    LocalizedString::instance->soundoff = 1;
    Seconds(2.0f);
    Tap(button->object());
    Seconds(3.0f);
    EXPECT_EQ(ButtonSounds(), 0);
    EXPECT_EQ(menu->site1, 1);
}

}  // namespace
}  // namespace dive::test

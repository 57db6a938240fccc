/*
 * Drives the game's dialog through Show, Hide and taps on its buttons, and checks labels, visible
 * parts, colours and the sliding position. The box rests at kRest, is parked kSlide to the right
 * of it and moves between the two a share of the gap at a time. Show takes the left and right
 * button keys, the message key and then the ok, cancel and close actions. A test runs one frame so
 * that the box starts and parks, calls Show, and lets it settle before tapping, since the buttons
 * have to be on screen.
 */
#include "core/message_box.hpp"

#include <gtest/gtest.h>

#include "core/dialog_style.hpp"
#include "core/localized_string.hpp"
#include "platform/ui/ui_image.hpp"
#include "core/message.hpp"
#include "platform/scene/world.hpp"
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

// Builds the box with its parts under the paths that the MessageBox fields name. The service, the
// ad marker and the colour style can each be left out, which lets the tests check that the dialog
// still works without them.
std::string DialogScene(bool withService = true, bool withMarker = true, bool withStyle = false) {
    std::string s = R"({ "objects": [)";
    if (withService) s += R"({ "name": "GameState", "components": [ { "type": "LocalizedString" } ] },)";
    s += R"(
    { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Box", "components": [
          { "type": "UiRect", "fields": { "anchoredPosition": [0, 40], "sizeBeyondAnchors": [1200, 600] } },
          { "type": "UiImage", "fields": { "sprite": "rounded" } },)";
    if (withStyle) s += R"({ "type": "DialogStyle" },)";
    s += R"(
          { "type": "MessageBox", "fields": {
              "text": "Canvas/Box/Text", "okText": "Canvas/Box/Ok/Label", "cancelText": "Canvas/Box/Cancel/Label",
              "ok": "Canvas/Box/Ok", "cancel": "Canvas/Box/Cancel", "close": "Canvas/Box/Close")";
    if (withMarker) s += R"(, "watchad": "Canvas/Box/Cancel/AdIcon")";
    s += R"( } } ],
        "children": [
          { "name": "Text", "components": [
              { "type": "UiRect", "fields": { "anchoredPosition": [0, 100], "sizeBeyondAnchors": [1100, 300] } },
              { "type": "TextLabel", "fields": { "text": "old message" } } ] },
          { "name": "Ok", "components": [
              { "type": "UiRect", "fields": { "anchoredPosition": [-300, -200], "sizeBeyondAnchors": [400, 120] } },
              { "type": "UiImage" }, { "type": "Button" } ],
            "children": [ { "name": "Label", "components": [ { "type": "UiRect" },
                            { "type": "TextLabel", "fields": { "text": "old ok" } } ] } ] },
          { "name": "Cancel", "components": [
              { "type": "UiRect", "fields": { "anchoredPosition": [300, -200], "sizeBeyondAnchors": [400, 120] } },
              { "type": "UiImage" }, { "type": "Button" } ],
            "children": [ { "name": "Label", "components": [ { "type": "UiRect" },
                            { "type": "TextLabel", "fields": { "text": "old cancel" } } ] },
                          { "name": "AdIcon", "components": [ { "type": "UiRect",
                              "fields": { "anchoredPosition": [150, 0], "sizeBeyondAnchors": [60, 60] } },
                            { "type": "UiImage" } ] } ] },
          { "name": "Close", "components": [
              { "type": "UiRect", "fields": { "anchoredPosition": [560, 260], "sizeBeyondAnchors": [80, 80] } },
              { "type": "UiImage" }, { "type": "Button" } ] } ] } ] } ] })";
    return s;
}

// Must equal the box's anchoredPosition in DialogScene, because the slide is measured from there.
constexpr Vec2 kRest{0, 40};

class MessageBoxTest : public UiTest {
protected:
    void LoadDialog(bool withService = true, bool withMarker = true, bool withStyle = false) {
        Load(DialogScene(withService, withMarker, withStyle));
        ASSERT_TRUE(MessageBox::instance);
        box = MessageBox::instance.get();
    }
    // Paths start at the box, so a test writes "Ok/Label" where the scene's own fields use
    // "Canvas/Box/Ok/Label".
    SceneObject& Part(const char* path) const {
        SceneObject* o = box->object().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string Label(const char* path) const { return Part(path).getComponent<TextLabel>()->text; }
    bool Visible(const char* path) const { return Part(path).activeFlag(); }
    // Long enough for a full slide either way.
    void Settle() { Seconds(2.0f); }
    MessageBox* box = nullptr;
};

TEST_F(MessageBoxTest, ParksFullyOffScreenAndSleepsUntilTheFirstShow) {
    LoadDialog();
    Frames(1);
    // The field pos keeps the resting place and not the current one, so it must be read from the
    // scene before the box is moved aside.
    EXPECT_EQ(box->pos, Vec3(kRest.x, kRest.y, 0));
    EXPECT_FALSE(box->object().activeFlag());
    EXPECT_EQ(At(box->object()), Vec2(kRest.x + kSlide, kRest.y));
    // The slide is the camera's width on screen, so even this wide box is out of sight.
    EXPECT_GE(box->object().getComponent<UiRect>()->worldRect().min.x, kWindowWidth);
    Frames(30);
    EXPECT_EQ(At(box->object()), Vec2(kRest.x + kSlide, kRest.y)) << "asleep: no slide before Show";
}

TEST_F(MessageBoxTest, TheTutorialShowsOneButtonThatOnlySlidesTheBoxOut) {
    LoadDialog();
    Frames(1);
    // Cancel and Close are hidden because their actions are null. Ok stays visible without an
    // action, since a dialog needs at least one way out.
    box->Show("tutorialok", "", "tutorial", nullptr, nullptr, nullptr);
    EXPECT_TRUE(box->object().activeFlag());
    EXPECT_FALSE(box->hide);
    EXPECT_EQ(Label("Text"),
              "Explore the underwater world and find the treasure chests. You have 3 minutes per dive.");
    EXPECT_EQ(Label("Ok/Label"), "Understood");
    EXPECT_EQ(Label("Cancel/Label"), "");
    EXPECT_TRUE(Visible("Ok"));
    EXPECT_FALSE(Visible("Cancel"));
    EXPECT_FALSE(Visible("Close"));
    EXPECT_FALSE(Visible("Cancel/AdIcon"));
    Settle();
    EXPECT_NEAR(At(box->object()).x, kRest.x, 0.5f);

    Tap(Part("Ok"));
    EXPECT_TRUE(box->hide);
    Settle();
    EXPECT_NEAR(At(box->object()).x, kRest.x + kSlide, 0.5f);
    EXPECT_TRUE(box->object().activeFlag()) << "it stays awake off screen";
    // A null action must not be bound at all, or the tap would call an empty function.
    EXPECT_EQ(Part("Ok").getComponent<Button>()->listenerCount(), 1u) << "only the slide-out is bound";
}

// A null cancel action leaves Ok alone, and it moves to x = 0 with its height unchanged. The box
// has to remember the place from the scene, or the next two-button dialog would put Ok in the
// middle as well.
TEST_F(MessageBoxTest, ALoneAnswerSitsInTheMiddleAndGoesBackWhenTheSecondReturns) {
    LoadDialog();
    Frames(1);
    auto* okRect = Part("Ok").getComponent<UiRect>();
    const Vec3 placed = okRect->localPosition();
    ASSERT_NE(placed.x, 0.0f) << "the fixture places the left answer off centre";
    box->Show("tutorialok", "", "tutorial", nullptr, nullptr, nullptr);
    EXPECT_EQ(okRect->localPosition(), Vec3(0.0f, placed.y, placed.z));
    box->Show("enddiveyes", "enddiveno", "enddive", [] {}, [] {}, nullptr);
    EXPECT_EQ(okRect->localPosition(), placed);
}

TEST_F(MessageBoxTest, RussianDevicesGetRussianDialogs) {
    ASSERT_TRUE(Device::setLanguageOverride("ru"));
    LoadDialog();
    Frames(1);
    box->Show(
        "enddiveyes", "enddiveno", "enddive", [] {}, [] {}, nullptr);
    EXPECT_EQ(Label("Text"), "Вы хотите завершить это погружение?");
    EXPECT_EQ(Label("Ok/Label"), "Да");
    EXPECT_EQ(Label("Cancel/Label"), "Нет");
}

TEST_F(MessageBoxTest, AMessageWithoutTranslationShowsAsItself) {
    LoadDialog();
    Frames(1);
    // In English this key translates to an empty text, so the box falls back to the key itself. A
    // scene label with the same key would go blank instead.
    box->Show("foundchestok", "", "nomoredives", nullptr, nullptr, nullptr);
    EXPECT_EQ(Label("Text"), "nomoredives") << "a blank dialog would tell the player nothing";
    box->Show("foundchestok", "", "You found a treasure chest. Left: 4", nullptr, nullptr, nullptr);
    EXPECT_EQ(Label("Text"), "You found a treasure chest. Left: 4");
    EXPECT_EQ(Label("Ok/Label"), "Perfect");
}

struct MarkerCase {
    const char* rightKey;
    bool shown;
};

class MessageBoxMarker : public MessageBoxTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MessageBoxMarker, TheAdMarkerShowsOnlyForTheWatchAdButton) {
    LoadDialog();
    Frames(1);
    // The marker starts in the opposite state from the expected one, so a Show that left it alone
    // would fail in every case.
    Part("Cancel/AdIcon").setActive(!GetParam().shown);
    box->Show(
        "timeoutno", GetParam().rightKey, "timeout", [] {}, [] {}, nullptr);
    EXPECT_EQ(Visible("Cancel/AdIcon"), GetParam().shown);
    EXPECT_TRUE(Visible("Cancel"));
}

// The marker follows the exact key of the right button, case included. The empty key still shows
// the button, because its visibility depends on the action that is passed.
INSTANTIATE_TEST_SUITE_P(RightKeys, MessageBoxMarker,
                         ::testing::Values(MarkerCase{"watchad", true}, MarkerCase{"timeoutok", false},
                                           MarkerCase{"WatchAd", false}, MarkerCase{"", false}));

TEST_F(MessageBoxTest, WithoutAMarkerTheRestStillWorks) {
    LoadDialog(true, false);
    Frames(1);
    int continued = 0;
    // The left action is null here while the right one is set, so the count also shows that the
    // tap reached the right button.
    box->Show(
        "timeoutno", "watchad", "timeout", nullptr, [&] { ++continued; }, nullptr);
    EXPECT_EQ(Label("Cancel/Label"), "Continue");
    Settle();
    Tap(Part("Cancel"));
    EXPECT_EQ(continued, 1);
}

TEST_F(MessageBoxTest, ASecondShowReplacesEveryActionOfTheFirst) {
    LoadDialog();
    Frames(1);
    std::vector<std::string> ran;
    // All three buttons get an action first, so a listener left over from this call would add its
    // own entry to the list after the next Show.
    box->Show(
        "enddiveyes", "enddiveno", "enddive", [&] { ran.push_back("first ok"); },
        [&] { ran.push_back("first cancel"); }, [&] { ran.push_back("first close"); });
    box->Show(
        "timeoutok", "", "timeoutnoad", [&] { ran.push_back("second ok"); }, nullptr, nullptr);
    EXPECT_FALSE(Visible("Cancel"));
    EXPECT_FALSE(Visible("Close"));
    Settle();
    Tap(Part("Ok"));
    EXPECT_EQ(ran, (std::vector<std::string>{"second ok"}));
    EXPECT_TRUE(box->hide);

    // Each button runs its own action once, after starting the slide-out.
    ran.clear();
    bool hiddenFirst = false;
    box->Show(
        "enddiveyes", "enddiveno", "enddive", nullptr,
        [&] {
            // Reads the flag from inside the action, which shows that the slide-out starts before
            // the action runs. An action that calls Show again can then bring the box back without
            // having it hidden afterwards.
            hiddenFirst = box->hide;
            ran.push_back("cancel");
        },
        [&] { ran.push_back("close"); });
    EXPECT_TRUE(Visible("Cancel"));
    EXPECT_TRUE(Visible("Close"));
    Settle();
    Tap(Part("Cancel"));
    EXPECT_TRUE(hiddenFirst);
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel"}));
}

TEST_F(MessageBoxTest, ANewShowWhileSlidingOutReversesAtOnce) {
    LoadDialog();
    Frames(1);
    box->Show("tutorialok", "", "tutorial", nullptr, nullptr, nullptr);
    Settle();
    box->Hide();
    // Eight frames cover about two thirds of the way out, since 0.875 to the power of 8 leaves
    // 0.34 of the gap. The box is therefore clearly moving when the next Show turns it round.
    Frames(8);
    const float outward = At(box->object()).x;
    EXPECT_GT(outward, kRest.x + 100.0f);
    // Show must not restart the slide from the parked place: one frame later the box is already
    // left of where it was.
    box->Show("tutorialok", "", "tutorial", nullptr, nullptr, nullptr);
    Frames(1);
    EXPECT_LT(At(box->object()).x, outward);
}

TEST_F(MessageBoxTest, AtSixtyFramesASecondEachFrameClosesAboutThirteenPercentOfTheGap) {
    LoadDialog();
    Frames(1);
    box->Show("tutorialok", "", "tutorial", nullptr, nullptr, nullptr);
    float gap = At(box->object()).x - kRest.x;
    for (int i = 0; i < 20; ++i) {
        Frames(1, 1.0f / 60.0f);
        const float next = At(box->object()).x - kRest.x;
        // Each frame removes 8 times the frame time from the gap, here 8/60, so a gap of 900
        // becomes 780 and then 676. The ratio stays the same on every frame, whatever the
        // distance.
        EXPECT_NEAR(next / gap, 1.0f - 8.0f / 60.0f, 1e-4f) << "frame " << i;
        gap = next;
    }
}

TEST_F(MessageBoxTest, LongFramesLandOnTheTargetInsteadOfOvershooting) {
    LoopOptions o;
    // Lets steps of up to half a second through to the box, so the long frames below are not
    // shortened by the loop.
    o.maxFrameStep = 0.5f;
    Engine::get().setOptions(o);
    LoadDialog();
    Frames(1);
    box->Show("tutorialok", "", "tutorial", nullptr, nullptr, nullptr);
    // A frame of 0.05 s closes 0.4 of the gap, so the box is still on its way.
    Frames(1, 0.05f);
    EXPECT_GT(At(box->object()).x, kRest.x);
    // At 0.125 s the share is exactly 1 and the box lands. At 0.3 s it would be 2.4 and throw the
    // box far past its target, so the share has to stop at 1.
    for (float dt : {0.125f, 0.2f, 0.3f, 0.3f}) {
        Frames(1, dt);
        EXPECT_EQ(At(box->object()).x, kRest.x) << "dt " << dt;
    }
    box->Hide();
    Frames(1, 0.3f);
    EXPECT_EQ(At(box->object()).x, kRest.x + kSlide);
}

TEST_F(MessageBoxTest, WithoutTheGameStateServiceLabelsStayAndButtonsStillWork) {
    LoadDialog(false);
    Frames(1);
    int ok = 0;
    // With no service to translate the keys, the labels keep the texts from the scene, even on the
    // hidden Cancel button. Showing, sliding and actions do not depend on the service.
    box->Show(
        "enddiveyes", "", "enddive", [&] { ++ok; }, nullptr, nullptr);
    EXPECT_EQ(Label("Text"), "old message");
    EXPECT_EQ(Label("Ok/Label"), "old ok");
    EXPECT_EQ(Label("Cancel/Label"), "old cancel");
    Settle();
    Tap(Part("Ok"));
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(box->hide);
}

// Show runs here before the box has had its first frame. The start that follows still has to
// record the resting place and park the box, but it must not put it to sleep, or the dialog would
// stay unseen.
TEST_F(MessageBoxTest, ADialogAskedForBeforeTheBoxStartedIsNotLost) {
    LoadDialog();
    // Some other component's start may ask first: the box is registered from its creation.
    box->Show(
        "rateappok", "rateappno", "rateapp", [] {}, [] {}, nullptr);
    Frames(1);
    EXPECT_TRUE(box->object().activeFlag());
    EXPECT_EQ(box->pos, Vec3(kRest.x, kRest.y, 0));
    Settle();
    EXPECT_NEAR(At(box->object()).x, kRest.x, 0.5f) << "it slid in from the parked place";
    EXPECT_EQ(Label("Text"), "Please rate the game with 5 stars! Thank you!");
}

// Every dialog the game shows: the answer that keeps the player going has one colour wherever it sits, the one
// that stops another, and a choice between equals gives both buttons the same third colour.
TEST_F(MessageBoxTest, AnswerButtonsAreColouredByWhatTheyDo) {
    LoadDialog(true, true, true);
    const DialogStyle& style = *box->object().getComponent<DialogStyle>();
    auto colourOf = [&](const char* path) { return Part(path).getComponent<UiImage>()->color; };
    struct Case {
        const char *left, *right, *text;
        AnswerKind leftKind, rightKind;
    };
    // In the two rows with an empty right key the right kind is a filler: there is no second
    // button, and the check below skips it.
    const Case cases[] = {
        {"timeoutno", "watchad", "timeout", AnswerKind::Stops, AnswerKind::GoesOn},
        {"enddiveyes", "enddiveno", "enddive", AnswerKind::Stops, AnswerKind::GoesOn},
        {"rateappok", "rateappno", "rateapp", AnswerKind::GoesOn, AnswerKind::Stops},
        {"qualitylow", "qualityhigh", "choosequality", AnswerKind::Choice, AnswerKind::Choice},
        {"tutorialok", "", "tutorial", AnswerKind::GoesOn, AnswerKind::Choice},
        {"timeoutok", "", "timeoutnoad", AnswerKind::GoesOn, AnswerKind::Choice},
    };
    for (const char* lang : {"en", "ru"}) {
        // Set directly because the service does not look at the device language again. Running
        // both languages shows that the colours follow the keys and not the translated words.
        LocalizedString::instance->langID = lang;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " in " + lang);
            // The right action is null exactly when the right key is empty, so the single-button
            // rows hide Cancel as they do in the game. The explicit Action gives both branches of
            // the choice one type.
            box->Show(c.left, c.right, c.text, [] {}, c.right[0] ? MessageBox::Action([] {}) : nullptr, nullptr);
            Frames(1);
            EXPECT_EQ(colourOf("Ok"), style.ColorOf(c.leftKind));
            if (c.right[0]) {
                EXPECT_EQ(colourOf("Cancel"), style.ColorOf(c.rightKind));
            }
        }
    }
    // If two of the colours were equal, the comparisons above could pass for a button of the wrong
    // kind.
    EXPECT_NE(style.goesOnColor, style.stopsColor);
    EXPECT_NE(style.goesOnColor, style.choiceColor);
    EXPECT_NE(style.stopsColor, style.choiceColor);
}

TEST_F(MessageBoxTest, WithoutAStyleTheSceneColoursStay) {
    LoadDialog();
    // The test sets its own red, so finding it again after Show means that the box left the colour
    // alone.
    Part("Ok").getComponent<UiImage>()->color = Color(1, 0, 0, 1);
    box->Show("timeoutno", "watchad", "timeout", [] {}, [] {}, nullptr);
    Frames(1);
    EXPECT_EQ(Part("Ok").getComponent<UiImage>()->color, Color(1, 0, 0, 1));
}

// Unlike the service, the box belongs to its scene, and the instance must move to the new one. The
// old pointer serves as an address to compare with and is not followed after the load.
TEST_F(MessageBoxTest, ANewSceneBringsItsOwnBox) {
    LoadDialog();
    Frames(1);
    Load(DialogScene(), "level1");
    ASSERT_TRUE(MessageBox::instance);
    EXPECT_NE(MessageBox::instance.get(), box);
    EXPECT_EQ(MessageBox::instance->object().sceneId(), World::get().currentSceneId());
}

// The object is there right after loading and goes on the first frame, taking its child along and
// leaving its neighbour in place.
TEST_F(MessageBoxTest, AMessagePlaceholderRemovesItselfOnItsFirstFrame) {
    Load(R"({ "objects": [ { "name": "Note", "components": [ { "type": "Message" } ],
                             "children": [ { "name": "Inside" } ] }, { "name": "Other" } ] })");
    EXPECT_TRUE(findObject("Note"));
    Frames(1);
    EXPECT_FALSE(findObject("Note"));
    EXPECT_FALSE(findObject("Note/Inside"));
    EXPECT_TRUE(findObject("Other"));
}

}  // namespace
}  // namespace dive::test

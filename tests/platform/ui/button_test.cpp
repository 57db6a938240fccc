// Click actions: listeners code adds and removes, and the event a scene file binds.
#include <string>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "ui_test_support.hpp"

namespace dive::test {

// A scene component with operations a button's event can call.
class ClickCounter : public Component {
public:
    int opens = 0, closes = 0;
    // The names given here are what a scene's onClick entries put in "op"; the lambdas hold this
    // component's address, so they are only good while it lives.
    void visit(Fields& f) override {
        f.op("Open", [this] { ++opens; });
        f.op("Close", [this] { ++closes; });
    }
};
REEFDIVE_COMPONENT(ClickCounter);

namespace {

constexpr Vec2 kCentre{960, 540};

TEST_F(UiTest, ListenersRunInOrderAndCanBeRemoved) {
    SceneObject* canvas = makeCanvas();
    auto* b = makeButton(canvas, "Button", {0, 0}, {300, 100}, nullptr)->getComponent<Button>();
    std::string log;
    b->addListener([&] { log += "a"; });
    b->addListener([&] { log += "b"; });
    // The count of 2 after three calls shows that a null action is dropped when added, not stored
    // and skipped at click time.
    b->addListener(nullptr);  // an absent action is allowed and does nothing
    EXPECT_EQ(b->listenerCount(), 2u);
    click(kCentre);
    EXPECT_EQ(log, "ab");

    // The log is never cleared, so "abc" after the next click proves that "a" and "b" did not run
    // again; had they stayed, it would read "ababc".
    b->removeAllListeners();
    b->addListener([&] { log += "c"; });
    click(kCentre);
    EXPECT_EQ(log, "abc");
    b->removeAllListeners();
    click(kCentre);
    EXPECT_EQ(log, "abc");
}

TEST_F(UiTest, AListenerMayRebindItsOwnButtonDuringTheClick) {
    // A dialog's button whose action opens the next dialog on the same button.
    SceneObject* canvas = makeCanvas();
    auto* b = makeButton(canvas, "Button", {0, 0}, {300, 100}, nullptr)->getComponent<Button>();
    std::string log;
    // This action goes on using its captures after removing itself from the button, so the click
    // has to keep the running callable alive until it returns. It must also not walk a list that
    // changes under it: "after " still runs in this click, while "second " waits for the next one.
    b->addListener([&] {
        log += "first ";
        b->removeAllListeners();
        b->addListener([&] { log += "second "; });
    });
    b->addListener([&] { log += "after "; });
    click(kCentre);
    EXPECT_EQ(log, "first after ");  // the click runs the listeners it started with
    click(kCentre);
    EXPECT_EQ(log, "first after second ");
}

TEST_F(UiTest, AListenerMayDestroyItsButton) {
    SceneObject* canvas = makeCanvas();
    SceneObject* obj = makeButton(canvas, "Button", {0, 0}, {300, 100}, nullptr);
    auto* b = obj->getComponent<Button>();
    int ran = 0;
    b->addListener([&] {
        ++ran;
        destroy(obj);
    });
    b->addListener([&] { ++ran; });
    // Taken before the click because obj may dangle once the listener has destroyed it; the Ref
    // can still be asked afterwards whether the object exists.
    Ref<SceneObject> ref(obj);
    click(kCentre);
    frame();
    // Both listeners ran, so destroying the button in the first one does not cut the click short
    // for the second.
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(ref);
}

TEST_F(UiTest, TheSceneBoundEventRunsBeforeTheListeners) {
    // Play is anchored and pivoted at the canvas centre, so its 400 x 120 rect spans 760 to 1160
    // across and 480 to 600 up, and a click at kCentre lands on it. Its event has two entries for
    // the same target, which shows that one click runs the whole list. Menu stands outside the
    // canvas and is found by name.
    const char* scene = R"({ "objects": [
      { "name": "Menu", "components": [ { "type": "ClickCounter" } ] },
      { "name": "Canvas",
        "components": [ { "type": "Canvas", "fields": { "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5,
                                                         "sortOrder": 2 } } ],
        "children": [
          { "name": "Play",
            "components": [
              { "type": "UiRect", "fields": { "anchorBottomLeft": [0.5, 0.5], "anchorTopRight": [0.5, 0.5], "pivot": [0.5, 0.5],
                                              "anchoredPosition": [0, 0], "sizeBeyondAnchors": [400, 120] } },
              { "type": "UiImage", "fields": { "sprite": "rounded", "color": [0.1, 0.4, 0.8, 1] } },
              { "type": "Button", "fields": { "interactable": true,
                  "onClick": [ { "target": "Menu", "component": "ClickCounter", "op": "Open" },
                               { "target": "Menu", "component": "ClickCounter", "op": "Close" } ] } }
            ],
            "children": [
              { "name": "Label", "components": [
                  { "type": "TextLabel", "fields": { "text": "Dive", "fontSize": 48, "alignment": "MiddleCenter",
                                                     "color": "#ffffff", "bestFit": true, "minSize": 20,
                                                     "maxSize": 60 } } ] }
            ] }
        ] }
    ] })";
    SceneLoader::loadSceneFromText(scene, "menu_test.json", "menu_test");
    auto* counter = findObject("Menu")->getComponent<ClickCounter>();
    auto* b = findObject("Canvas/Play")->getComponent<Button>();
    ASSERT_TRUE(counter && b);
    std::string order;
    // The listener outlives Menu in the second half of the test, so it asks this Ref and not the
    // raw counter pointer, which must not be touched after the destroy.
    Ref<ClickCounter> menu(counter);
    b->addListener([&] {
        if (!menu)
            order += "listener-alone ";
        else
            order += menu->opens == 1 ? "listener-after-event " : "listener-first ";
    });
    click(kCentre);
    EXPECT_EQ(counter->opens, 1);
    EXPECT_EQ(counter->closes, 1);
    EXPECT_EQ(order, "listener-after-event ");

    // The event's target gone: the click still runs what is left.
    destroy(findObject("Menu"));
    click(kCentre);
    EXPECT_EQ(order, "listener-after-event listener-alone ");
}

// Each case spoils one field, and the error has to lead an author to it: the file, the object's
// path in the hierarchy, then the field. For a value with parts the name goes down to the part, as
// in "uvRect.w".
TEST_F(UiTest, BadUiFieldsInASceneFileAreNamed) {
    struct BadCase {
        const char* components;
        const char* mentions;
    };
    const BadCase cases[] = {
        {R"([ { "type": "UiImage", "fields": { "sprite": "starfish" } } ])", "sprite"},
        {R"([ { "type": "TextLabel", "fields": { "alignment": "Middle" } } ])", "alignment"},
        {R"([ { "type": "Joystick", "fields": { "gamepadStick": "Both" } } ])", "gamepadStick"},
        {R"([ { "type": "RawImage", "fields": { "uvRect": { "x": 0, "w": 1 } } } ])", "uvRect.w"},
        {R"([ { "type": "UiGroup", "fields": { "alpha": "opaque" } } ])", "alpha"},
    };
    for (const BadCase& c : cases) {
        // The case's component array is spliced in as the child's "components", and the tail
        // closes Thing, the children, Canvas, the object list and the root in that order.
        std::string text = std::string(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
            "children": [ { "name": "Thing", "components": )") + c.components + "} ] } ] }";
        try {
            SceneLoader::loadSceneFromText(text, "bad.json", "bad");
            // Records the failure without leaving the loop, so the remaining cases are still
            // tried.
            ADD_FAILURE() << "accepted " << c.components;
        } catch (const SceneError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find("Canvas/Thing"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
    }
}

TEST_F(UiTest, PressedAndDisabledButtonsTintWhatTheyDraw) {
    SceneObject* canvas = makeCanvas();
    SceneObject* obj = makeButton(canvas, "Button", {0, 0}, {300, 100}, nullptr);
    auto* b = obj->getComponent<Button>();
    // White leaves the button's tint unchanged, so the drawn colour can be compared with the tint
    // directly.
    obj->getComponent<UiImage>()->color = Color(1, 1, 1, 1);
    frame();
    ASSERT_EQ(drawn().quads.size(), 1u);
    EXPECT_EQ(drawn().quads[0].color, b->normalColor);

    mouseDown(kCentre);
    frame();
    EXPECT_EQ(drawn().quads[0].color, b->pressedColor);
    mouseUp(kCentre);
    frame();

    b->interactable = false;
    // Takes the pointer off the button, which spans 810 to 1110 by 490 to 590, so the disabled
    // colour is checked with nothing hovering or pressed.
    mouseMove({10, 10});
    frame();
    EXPECT_EQ(drawn().quads[0].color, b->disabledColor);
}

}  // namespace
}  // namespace dive::test

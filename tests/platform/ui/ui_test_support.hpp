/*
 * Drives the UI one engine frame at a time. A test builds a small tree with the static makers,
 * queues closures through helpers such as mouseDown, then calls frame(), and only then do those
 * closures change InputState. Engine and InputState are reached through get() and shared by every
 * test in the process, so the fixture resets the engine on both sides of a test. After a frame,
 * tests read the result from the objects, the click counters or drawn().
 */
#pragma once
// Fixtures for the UI tests: a fresh engine with the UI system, a window size, scripted input applied at the start
// of each frame (after the input state clears last frame's edges, as a window backend would), and builders for
// small UI trees.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_group.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"

namespace dive::test {

class ScriptedInput : public EngineSystem {
public:
    int order() const override { return -1000; }
    const char* name() const override { return "scripted input"; }
    void beginFrame() override {
        // The batch is moved out before it runs, so a closure that calls next() queues for the
        // following frame instead of growing the vector being looped over.
        auto due = std::move(next_);
        // A moved-from vector has no promised contents; clear() makes it surely empty.
        next_.clear();
        for (auto& f : due) f(InputState::get());
    }
    void next(std::function<void(InputState&)> f) { next_.push_back(std::move(f)); }

private:
    std::vector<std::function<void(InputState&)>> next_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        setLogQuiet(true);
        setScreen(1920, 1080);
        ui = &installUiSystem();
        // The fixture keeps its own shared pointer, so the helpers can still queue input after the
        // engine has been given the system.
        input = std::make_shared<ScriptedInput>();
        Engine::get().addSystem(input);
    }
    void TearDown() override {
        Engine::get().reset();
        setLogQuiet(false);
    }

    static void setScreen(int w, int h) {
        InputState::get().screenWidth = w;
        InputState::get().screenHeight = h;
    }
    static void frame(int n = 1) {
        // Each step is a fixed 1/60 s whatever the real time taken, so frame(30) advances the
        // engine by half a second.
        for (int i = 0; i < n; ++i) Engine::get().runFrame(1.0f / 60.0f);
    }

    // Input for the next frame.
    void mouseDown(Vec2 p) {
        input->next([p](InputState& s) {
            // The position is set before the button, so the press already has its new place.
            s.setMousePosition(p);
            s.setMouseButton(true);
        });
    }
    void mouseMove(Vec2 p) {
        input->next([p](InputState& s) { s.setMousePosition(p); });
    }
    void mouseUp(Vec2 p) {
        input->next([p](InputState& s) {
            s.setMousePosition(p);
            s.setMouseButton(false);
        });
    }
    // A click: down in one frame, up in the next.
    void click(Vec2 p) {
        // Runs two frames itself, unlike mouseDown and mouseUp. Input queued earlier lands in the
        // first of them, ahead of the press.
        mouseDown(p);
        frame();
        mouseUp(p);
        frame();
    }
    void touchDown(int64_t id, Vec2 p) {
        // Captured by value, because the closure runs after this helper has returned.
        input->next([=](InputState& s) { s.touchBegin(id, p); });
    }
    void touchMove(int64_t id, Vec2 p) {
        input->next([=](InputState& s) { s.touchMove(id, p); });
    }
    void touchUp(int64_t id, Vec2 p) {
        input->next([=](InputState& s) { s.touchEnd(id, p); });
    }

    static SceneObject* makeCanvas(const char* name = "Canvas", int sortOrder = 0, float match = 0.5f) {
        SceneObject* o = createObject(name);
        auto* c = o->addComponent<Canvas>();
        c->sortOrder = sortOrder;
        c->matchWidthOrHeight = match;
        return o;
    }
    // An element with fixed size, anchored and pivoted at `anchor`.
    static SceneObject* makeRect(SceneObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                                 Vec2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = createObject(name, parent);
        auto* r = o->addComponent<UiRect>();
        // With both anchors on one point the anchors span no area, so sizeBeyondAnchors is the
        // whole size: {200, 50} gives a 200 by 50 element however large the parent is.
        r->anchorBottomLeft = r->anchorTopRight = anchor;
        r->pivot = pivot;
        r->anchoredPosition = pos;
        r->sizeBeyondAnchors = size;
        return o;
    }
    // A button with an image, counting its clicks.
    static SceneObject* makeButton(SceneObject* parent, const char* name, Vec2 pos, Vec2 size, int* clicks) {
        SceneObject* o = makeRect(parent, name, {0.5f, 0.5f}, pos, size);
        o->addComponent<UiImage>();
        auto* b = o->addComponent<Button>();
        // The listener keeps the raw pointer, so the counter must outlive the button. Null makes a
        // button without a listener.
        if (clicks) b->addListener([clicks] { ++*clicks; });
        return o;
    }
    static const UiDrawList& drawn() { return frameUiDrawList(); }

    UiSystem* ui = nullptr;
    std::shared_ptr<ScriptedInput> input;
};

inline ::testing::AssertionResult RectNear(const Rect2& got, const Rect2& want, float tol = 0.01f) {
    // Compares edges, not sizes, with tol per edge: at 0.01, 100.005 matches 100 and 100.02 does
    // not.
    auto bad = [&](float a, float b) { return std::fabs(a - b) > tol; };
    if (bad(got.min.x, want.min.x) || bad(got.min.y, want.min.y) || bad(got.max.x, want.max.x) ||
        bad(got.max.y, want.max.y))
        return ::testing::AssertionFailure() << "got [" << got.min.x << ", " << got.min.y << "]-[" << got.max.x << ", "
                                             << got.max.y << "], want [" << want.min.x << ", " << want.min.y << "]-["
                                             << want.max.x << ", " << want.max.y << "]";
    return ::testing::AssertionSuccess();
}

}  // namespace dive::test

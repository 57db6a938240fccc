#pragma once
// Who owns each pointer. A press belongs to what it landed on until it is released: a stick follows it wherever
// it goes, a button fires only if the release is over it again. The mouse counts only while no finger touches the
// screen, so the mouse events a touch screen makes up for the same finger do not tap twice.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/scene/life.hpp"
#include "platform/ui/ui_frame.hpp"

namespace dive {

class AdCover;

inline constexpr int64_t kMousePointerId = -1;

struct PointerEvent {
    int64_t id = kMousePointerId;
    Vec2 position;
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame (a press and release can share a frame)
};

// This frame's pointer events from the input state.
std::vector<PointerEvent> collectPointerEvents();

class UiPointerRouter {
public:
    // Routes this frame's events; returns the buttons to click, in order.
    std::vector<Ref<Button>> route(const UiFrame& frame, const std::vector<PointerEvent>& events, AdCover* cover);
    // Forgets every press (a scene change, the ad cover coming up) and lets go of every stick.
    void releaseAll();
    bool holds(int64_t id) const { return captures_.count(id) != 0; }
    Joystick* joystickOf(int64_t id) const;

private:
    struct Capture {
        Ref<Button> button;
        Ref<Joystick> joystick;
        Vec2 pressedAt;
        bool onCover = false;  // pressed while the ad cover was up
    };
    void updateButtonStates(const UiFrame& frame, const std::vector<PointerEvent>& events);
    std::map<int64_t, Capture> captures_;
    std::vector<Ref<Button>> shownButtons_;  // buttons whose pressed / hovered look was set last
};

}  // namespace dive

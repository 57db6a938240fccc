#pragma once
// Input as the game reads it: keys held / pressed this frame, the primary pointer (left mouse button or first
// touch; pixels, origin bottom left), touches, and the first gamepad. Backends (the window, scripted input) write
// InputState between frames; the game only reads it.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/vec.hpp"

namespace dive {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Return, Escape, Backspace, Tab,
    Left, Right, Up, Down, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
Key keyFromName(std::string_view name);  // "a", "space", "escape", "f11", "left" ...; Key::None if unknown
const char* keyName(Key k);

enum class PadButton : uint8_t { South, East, West, North, Back, Start, LeftShoulder, RightShoulder, Count };

struct Touch {
    int64_t id = 0;
    Vec2 position;  // pixels, origin bottom left
    bool began = false;
    bool ended = false;
};

struct InputState {
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    std::array<bool, static_cast<size_t>(Key::Count)> pressed{};
    std::array<bool, static_cast<size_t>(Key::Count)> released{};
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vec2 mousePosition;
    Vec2 mouseDelta;
    float scroll = 0;
    std::vector<Touch> touches;
    bool padConnected = false;
    Vec2 padLeft, padRight;  // sticks, each in [-1, 1], y up
    float padLeftTrigger = 0, padRightTrigger = 0;
    std::array<bool, static_cast<size_t>(PadButton::Count)> padHeld{};
    std::array<bool, static_cast<size_t>(PadButton::Count)> padPressed{};
    int screenWidth = 1280, screenHeight = 720;

    static InputState& get();
    // Clears the per-frame edges; backends call it before feeding the frame's events.
    void beginFrame();
    void setKey(Key k, bool down);
    void setMouseButton(bool down);
    void setMousePosition(Vec2 p);
    void touchBegin(int64_t id, Vec2 p);
    void touchMove(int64_t id, Vec2 p);
    void touchEnd(int64_t id, Vec2 p);
    void setPadButton(PadButton b, bool down);
    void reset();
};

namespace input {
bool keyHeld(Key k);
bool keyPressed(Key k);
bool keyReleased(Key k);
// The primary pointer: the left mouse button, or the first touch when there are touches.
bool pointerHeld();
bool pointerDown();
bool pointerUp();
Vec2 pointerPosition();
const std::vector<Touch>& touches();
bool padConnected();
Vec2 padLeftStick();
Vec2 padRightStick();
bool padButtonHeld(PadButton b);
bool padButtonDown(PadButton b);
Vec2 mouseDelta();
int screenWidth();
int screenHeight();
}  // namespace input

}  // namespace dive

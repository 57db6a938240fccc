/*
 * Holds the one InputState that backends write and the game reads through the input functions. A
 * frame starts with beginFrame(), which wipes the edges and deltas; the setters then compare each
 * new value with the held one and record an edge when it changed. Those edges stay readable until
 * the next beginFrame(). Nothing here takes a lock, so writes and reads must not overlap between
 * threads.
 */
#include "platform/input/input.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace dive {

InputState& InputState::get() {
    static InputState s;
    return s;
}

void InputState::beginFrame() {
    pressed.fill(false);
    released.fill(false);
    padPressed.fill(false);
    mouseDown = mouseUp = false;
    mouseDelta = {};
    scroll = 0;
    // An ended touch stays in the list until the next frame starts, so the game gets one frame to
    // see it. Touches still down lose only their began flag.
    touches.erase(std::remove_if(touches.begin(), touches.end(), [](const Touch& t) { return t.ended; }),
                  touches.end());
    for (auto& t : touches) t.began = false;
}

void InputState::setKey(Key k, bool down) {
    auto i = static_cast<size_t>(k);
    if (i == 0 || i >= held.size()) return;
    // An edge needs a change of state, so a repeated "down" from a key held on the keyboard sets
    // nothing new. A press and release within one frame leave both edges set while held ends up
    // false.
    if (down && !held[i]) pressed[i] = true;
    if (!down && held[i]) released[i] = true;
    held[i] = down;
}

void InputState::setMouseButton(bool down) {
    if (down && !mouseHeld) mouseDown = true;
    if (!down && mouseHeld) mouseUp = true;
    mouseHeld = down;
}

void InputState::setMousePosition(Vec2 p) {
    // Adds up, so several moves in one frame give the whole distance: 10 to 15 to 12 leaves a
    // delta of 2.
    mouseDelta += p - mousePosition;
    mousePosition = p;
}

void InputState::touchBegin(int64_t id, Vec2 p) { touches.push_back({id, p, true, false}); }
void InputState::touchMove(int64_t id, Vec2 p) {
    // Ended touches are skipped because a system may reuse an id at once; the old entry keeps its
    // final position while the new one moves.
    for (auto& t : touches)
        if (t.id == id && !t.ended) t.position = p;
}
void InputState::touchEnd(int64_t id, Vec2 p) {
    for (auto& t : touches)
        if (t.id == id && !t.ended) {
            t.position = p;
            t.ended = true;
        }
}

void InputState::setPadButton(PadButton b, bool down) {
    auto i = static_cast<size_t>(b);
    if (down && !padHeld[i]) padPressed[i] = true;
    padHeld[i] = down;
}

void InputState::reset() {
    // The screen size describes the window, not the player's input, so it survives the reset.
    int w = screenWidth, h = screenHeight;
    *this = InputState{};
    screenWidth = w;
    screenHeight = h;
}

namespace {
// Indexed by Key, so the order must match the enum. The assertion below checks only the number of
// names; two swapped entries would still compile.
constexpr const char* kNames[] = {
    "none", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t",
    "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "return", "escape",
    "backspace", "tab", "left", "right", "up", "down", "pageup", "pagedown", "leftshift", "rightshift",
    "leftcontrol", "rightcontrol", "leftalt", "rightalt", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9",
    "f10", "f11", "f12"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Key::Count));
}  // namespace

Key keyFromName(std::string_view name) {
    std::string lower(name);
    // The unsigned cast is needed because tolower is undefined for negative char values other than
    // EOF.
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
        if (lower == kNames[i]) return static_cast<Key>(i);
    return Key::None;
}

const char* keyName(Key k) {
    auto i = static_cast<size_t>(k);
    return i < static_cast<size_t>(Key::Count) ? kNames[i] : "none";
}

namespace input {
static const InputState& state() { return InputState::get(); }
bool keyHeld(Key k) { return state().held[static_cast<size_t>(k)]; }
bool keyPressed(Key k) { return state().pressed[static_cast<size_t>(k)]; }
bool keyReleased(Key k) { return state().released[static_cast<size_t>(k)]; }
bool pointerHeld() {
    const auto& s = state();
    // Any entry in the list takes over from the mouse, even a touch that has just ended: that
    // frame reads as up and not held.
    if (!s.touches.empty()) return !s.touches.front().ended;
    return s.mouseHeld;
}
bool pointerDown() {
    const auto& s = state();
    if (!s.touches.empty()) return s.touches.front().began;
    return s.mouseDown;
}
bool pointerUp() {
    const auto& s = state();
    if (!s.touches.empty()) return s.touches.front().ended;
    return s.mouseUp;
}
Vec2 pointerPosition() {
    const auto& s = state();
    if (!s.touches.empty()) return s.touches.front().position;
    return s.mousePosition;
}
const std::vector<Touch>& touches() { return state().touches; }
bool padConnected() { return state().padConnected; }
Vec2 padLeftStick() { return state().padLeft; }
Vec2 padRightStick() { return state().padRight; }
bool padButtonHeld(PadButton b) { return state().padHeld[static_cast<size_t>(b)]; }
bool padButtonDown(PadButton b) { return state().padPressed[static_cast<size_t>(b)]; }
Vec2 mouseDelta() { return state().mouseDelta; }
int screenWidth() { return state().screenWidth; }
int screenHeight() { return state().screenHeight; }
}  // namespace input

}  // namespace dive

/*
 * Feeds SDL's events and controller state into InputState once a frame, and owns the window, the
 * GL context and the open gamepad until shutdown(). beginFrame() passes queued events to handle(),
 * then reads the sticks and triggers of the one open pad. The window size is kept in points and in
 * drawable pixels; refreshSize() updates both, and mouse positions are converted with them, so
 * they must be current. Fullscreen goes through SDL or, on X11 without a window manager, through a
 * borderless window laid over the display. Headless runs use a small system with just a size and
 * the quit check.
 */
#include "platform/window/window_system.hpp"

#include <SDL.h>

#include <algorithm>

#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/window/coords.hpp"
#include "platform/window/quit_signal.hpp"
#include "platform/window/screenshot_path.hpp"
#include "platform/window/sdl_keys.hpp"
#include "platform/window/x11_window.hpp"

namespace dive {

static constexpr float kStickDeadZone = 0.15f;
// About two seconds at 60 frames per second.
static constexpr int kRecheckFrames = 120;

SdlWindowSystem::SdlWindowSystem(void* window, void* glContext, std::shared_ptr<bool> contextAlive)
    : window_(window), context_(glContext), contextAlive_(std::move(contextAlive)) {
    refreshSize();
}

SdlWindowSystem::~SdlWindowSystem() {
    shutdown();
}

void SdlWindowSystem::refreshSize() {
    auto* w = static_cast<SDL_Window*>(window_);
    SDL_GetWindowSize(w, &winW_, &winH_);
    SDL_GL_GetDrawableSize(w, &drawW_, &drawH_);
    // The server's word wins over SDL's record; the drawable keeps its pixels-per-point ratio.
    int realW = 0, realH = 0;
    // Suppose SDL records 1280 points and 2560 pixels across while the server says 1920: the ratio
    // is 2, so the drawable becomes 3840 wide. Adding 0.5 rounds to the nearest pixel. When the
    // query answers false, SDL's sizes stand.
    if (x11WindowSize(window_, realW, realH) && realW > 0 && realH > 0 && (realW != winW_ || realH != winH_)) {
        const double sx = winW_ > 0 ? static_cast<double>(drawW_) / winW_ : 1.0;
        const double sy = winH_ > 0 ? static_cast<double>(drawH_) / winH_ : 1.0;
        winW_ = realW;
        winH_ = realH;
        drawW_ = static_cast<int>(realW * sx + 0.5);
        drawH_ = static_cast<int>(realH * sy + 0.5);
    }
    if (drawW_ < 1 || drawH_ < 1) {  // minimised: keep the last sensible size
        drawW_ = std::max(drawW_, 1);
        drawH_ = std::max(drawH_, 1);
    }
    InputState::get().screenWidth = drawW_;
    InputState::get().screenHeight = drawH_;
}

void SdlWindowSystem::drawableSize(int& w, int& h) const {
    w = drawW_;
    h = drawH_;
}

bool SdlWindowSystem::fullscreen() const {
    // Covering the screen by hand doesn't set SDL's fullscreen flag, so it has its own.
    return coveringScreen_ ||
           (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindowSystem::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    // Leaving goes by coveringScreen_ alone, so a window laid over the screen is put back the same
    // way even if a window manager has started since.
    if (coveringScreen_ || (on && isX11Window(window_) && !x11HasWindowManager(window_))) {
        setCoveringScreen(on);
    } else if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
               0) {
        logWarning("window: cannot switch fullscreen ", on ? "on" : "off", ": ", SDL_GetError());
    }
    recheckFrames_ = kRecheckFrames;
    refreshSize();
}

void SdlWindowSystem::setCoveringScreen(bool on) {
    auto* w = static_cast<SDL_Window*>(window_);
    if (on) {
        SDL_Rect screen;
        // SDL_GetWindowDisplayIndex() answers negative on failure, and max() then picks display 0.
        // Nothing has changed yet, so returning here leaves the window as it was.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &screen) != 0) {
            logWarning("window: cannot switch fullscreen on: ", SDL_GetError());
            return;
        }
        // Must be read before the window is moved, since setCoveringScreen(false) restores from
        // these.
        SDL_GetWindowPosition(w, &savedX_, &savedY_);
        savedW_ = winW_;
        savedH_ = winH_;
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowPosition(w, screen.x, screen.y);
        SDL_SetWindowSize(w, screen.w, screen.h);
        coveringScreen_ = true;
    } else {
        SDL_SetWindowSize(w, savedW_, savedH_);
        SDL_SetWindowPosition(w, savedX_, savedY_);
        SDL_SetWindowBordered(w, SDL_TRUE);
        coveringScreen_ = false;
    }
}

// Takes the first controller that opens, skipping joysticks SDL has no mapping for. padId_ keeps
// its instance id, which later button and removal events carry, whereas i is merely its place in
// the device list.
void SdlWindowSystem::openFirstPad() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (!c) continue;
        pad_ = c;
        padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        logInfo("input: gamepad connected: ", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
        return;
    }
}

// Events come first, so a pad opened or lost by one of them is already reflected when the sticks
// are read below. After shutdown() the window pointers are null, hence the early return.
void SdlWindowSystem::beginFrame() {
    if (closed_) return;
    if (quitSignalRaised()) Engine::get().requestQuit();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(&e);
    if (recheckFrames_ > 0) {
        --recheckFrames_;
        refreshSize();
    }
    InputState& in = InputState::get();
    auto* pad = static_cast<SDL_GameController*>(pad_);
    in.padConnected = pad != nullptr;
    if (pad) {
        in.padLeft = stickFromAxes(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                                   SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone);
        in.padRight =
            stickFromAxes(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX),
                          SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY), kStickDeadZone);
        in.padLeftTrigger = triggerFromAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        in.padRightTrigger =
            triggerFromAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    } else {
        // Without this a stick tilted when the pad was unplugged would go on reading as tilted.
        in.padLeft = in.padRight = {};
        in.padLeftTrigger = in.padRightTrigger = 0;
    }
}

void SdlWindowSystem::handle(const void* ev) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    InputState& in = InputState::get();
    switch (e.type) {
        case SDL_QUIT:
            Engine::get().requestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) Engine::get().requestQuit();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                refreshSize();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go in another window never send their release here: without this the diver swims
                // on.
                for (size_t i = 1; i < in.held.size(); ++i)
                    if (in.held[i]) in.setKey(static_cast<Key>(i), false);
                in.setMouseButton(false);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            Key k = keyFromScancode(e.key.keysym.scancode);
            // Holding a key down sends repeats, which would flip fullscreen back and forth or save
            // a row of screenshots. Repeats still reach setKey() below.
            if (down && !e.key.repeat) {
                if (k == Key::F11) setFullscreen(!fullscreen());
                if (k == Key::F12) requestScreenshot(nextScreenshotPath());
            }
            if (k != Key::None) in.setKey(k, down);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
            in.setMousePosition(windowPointToPixels(static_cast<float>(e.motion.x),
                                                    static_cast<float>(e.motion.y), winW_, winH_, drawW_,
                                                    drawH_));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position is set before the button, so a click counts where it happened even if
            // no motion event came first.
            in.setMousePosition(windowPointToPixels(static_cast<float>(e.button.x),
                                                    static_cast<float>(e.button.y), winW_, winH_, drawW_,
                                                    drawH_));
            if (e.button.button == SDL_BUTTON_LEFT) in.setMouseButton(e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            // Added up, because several wheel events may arrive in one frame. With a flipped
            // wheel, a y of 2 adds -2.
            in.scroll +=
                static_cast<float>(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            break;
        case SDL_FINGERDOWN:
            in.touchBegin(static_cast<int64_t>(e.tfinger.fingerId),
                          touchToPixels(e.tfinger.x, e.tfinger.y, drawW_, drawH_));
            break;
        case SDL_FINGERMOTION:
            in.touchMove(static_cast<int64_t>(e.tfinger.fingerId),
                         touchToPixels(e.tfinger.x, e.tfinger.y, drawW_, drawH_));
            break;
        case SDL_FINGERUP:
            in.touchEnd(static_cast<int64_t>(e.tfinger.fingerId),
                        touchToPixels(e.tfinger.x, e.tfinger.y, drawW_, drawH_));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL also sends this event for pads plugged in before the start, so there's no
            // separate search at startup. Further pads are ignored while one is open.
            if (!pad_) openFirstPad();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && e.cdevice.which == padId_) {
                logInfo("input: gamepad disconnected");
                SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
                pad_ = nullptr;
                padId_ = -1;
                // Cleared so that no button stays held from the old pad when another connected one
                // takes its place.
                in.padHeld.fill(false);
                openFirstPad();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.which != padId_) break;
            bool known = false;
            PadButton b = padButtonFromSdl(e.cbutton.button, &known);
            if (known) in.setPadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
    }
}

// Does its work once, though the destructor calls it too. The order matters: the shared flag turns
// false before the context goes, the context goes before its window, and SDL's subsystems stop
// last, after the pad is closed.
void SdlWindowSystem::shutdown() {
    if (closed_) return;
    closed_ = true;
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    pad_ = nullptr;
    if (contextAlive_) *contextAlive_ = false;
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// Writes the size afresh each frame, so a resize() shows up from the next frame on.
void HeadlessWindowSystem::beginFrame() {
    if (quitSignalRaised()) Engine::get().requestQuit();
    InputState::get().screenWidth = w_;
    InputState::get().screenHeight = h_;
}

}  // namespace dive

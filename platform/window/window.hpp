#pragma once
// The desktop window and the entry points the app needs: open a window with the GL renderer, or run headless
// with the null renderer; take screenshots. F11 toggles desktop fullscreen, F12 saves a timestamped
// screenshot, closing the window or Ctrl+C asks the engine to quit.
#include <string>

#include "platform/render/screenshot.hpp"

namespace dive {

struct WindowOptions {
    int width = 1280, height = 720;  // window size in points; the drawable may have more pixels (HiDPI)
    bool fullscreen = false;         // desktop fullscreen
    bool hidden = false;  // never shown: rendering with GL without a visible window (screenshots, CI)
    std::string title;    // empty: "Reef Dive"
};

// Creates the window and its GL 3.3 context and registers the window/input system and the GL render system
// with the engine. False, with the reason in the log, when SDL or the driver cannot give us that.
bool openGameWindow(const WindowOptions& options);
// Headless: the null renderer at this size, and Ctrl+C handling. No window, no pixels.
void useNullRenderer(int width, int height);
// Headless: the screen changes size from the next frame on, as when a player resizes the window. Does nothing
// with a real window (the window system follows the real one).
void resizeHeadlessScreen(int width, int height);

bool isFullscreen();
void setFullscreen(bool on);

}  // namespace dive

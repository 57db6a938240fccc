#pragma once
// What SDL does not tell us about a window on X11: its real size on the server, and whether a window manager runs.
// SDL records the size it asked for when it enters or leaves fullscreen, and without a window manager nobody
// grants that request, so the game would lay itself out for a screen it does not have. Everything here answers
// false on other video drivers and in builds without X11.
namespace dive {

// The window's size on the X server, in pixels.
bool x11WindowSize(void* sdlWindow, int& w, int& h);
// Whether the screen has a window manager that takes fullscreen requests (one that says so on the root window).
// False when there is none or when the window is not an X11 window.
bool x11HasWindowManager(void* sdlWindow);
// Whether this is an X11 window at all.
bool isX11Window(void* sdlWindow);

}  // namespace dive

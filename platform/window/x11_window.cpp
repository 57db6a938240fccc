/*
 * Asks the X server about the window through the Display and Window handles that SDL hands out,
 * which x11Info() fetches for the three public functions. A window of another video driver yields
 * false, and a build without X11 gets stubs that do the same. Callers then go by SDL's own sizes
 * and its fullscreen request.
 */
#include "platform/window/x11_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(REEFDIVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define REEFDIVE_HAS_X11 1
#endif

namespace dive {

#ifdef REEFDIVE_HAS_X11
namespace {

bool x11Info(void* sdlWindow, Display*& display, Window& window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo() fails unless the version is filled in beforehand.
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return false;
    if (info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return display != nullptr;
}

}  // namespace

bool isX11Window(void* sdlWindow) {
    Display* d = nullptr;
    Window w = 0;
    return x11Info(sdlWindow, d, w);
}

bool x11WindowSize(void* sdlWindow, int& w, int& h) {
    Display* display = nullptr;
    Window window = 0;
    if (!x11Info(sdlWindow, display, window)) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
}

// A compliant window manager names its check window on the root window (and on the check window itself).
bool x11HasWindowManager(void* sdlWindow) {
    Display* display = nullptr;
    Window window = 0;
    if (!x11Info(sdlWindow, display, window)) return false;
    // True means look up and don't create: if the atom doesn't exist, no window manager has set
    // the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length of 1 counts 32-bit units, just enough for one window id.
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &count, &after, &data);
    const bool found = rc == Success && type == XA_WINDOW && format == 32 && count == 1 && data;
    // Freed whether or not the property passed the test, since Xlib may have allocated it.
    if (data) XFree(data);
    return found;
}

#else

bool isX11Window(void*) { return false; }
bool x11WindowSize(void*, int&, int&) { return false; }
bool x11HasWindowManager(void*) { return false; }

#endif

}  // namespace dive

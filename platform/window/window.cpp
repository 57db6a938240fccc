/*
 * Starts the game's screen in one of two forms, a real SDL window with an OpenGL renderer or a
 * headless size with the null renderer, and passes on later size and fullscreen requests. The
 * engine's list of systems is the shared state: its SdlWindowSystem and RenderSystem entries tell
 * whether a screen is open already. Opening goes in a fixed order of signal handlers, SDL, window,
 * context, window system and render backend, and registers with the engine at the end. The backend
 * reaches the window through the callbacks in GlSurface.
 */
#include "platform/window/window.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "platform/log/log.hpp"
#include "platform/render/gl_backend.hpp"
#include "platform/render/null_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/stats/frame_stats.hpp"
#include "platform/time/loop.hpp"
#include "platform/window/quit_signal.hpp"
#include "platform/window/window_system.hpp"

namespace dive {

// SDL reads these attributes when it creates the window and context, so this must run after the
// video system has started and before SDL_CreateWindow.
static void setGlAttributes() {
#if defined(__EMSCRIPTEN__)
    // WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws into our own frame buffer; the window's only receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

bool openGameWindow(const WindowOptions& o) {
    // An open window counts as success, but the new options are ignored.
    if (Engine::get().system<SdlWindowSystem>()) {
        logWarning("window: already open");
        return true;
    }
    if (Engine::get().system<RenderSystem>()) {
        logError(
            "window: a renderer is already installed (headless?); reset the engine before opening a window");
        return false;
    }
    // Our own handlers, so Ctrl+C quits the same way with or without a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installQuitSignalHandlers();
    // A hidden window needs no display server: without one, go straight to SDL's offscreen (EGL) driver
    // rather than letting it try them all. SDL_VIDEODRIVER in the environment still wins.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display server.
    if (o.hidden && (!x11 || !*x11) && (!wayland || !*wayland))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("window: SDL cannot start its video system: ", SDL_GetError());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        logWarning("window: no gamepad support: ", SDL_GetError());
    setGlAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    const std::string title = o.title.empty() ? "Reef Dive" : o.title;
    int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    // Undoes the setup so far, and serves until SdlWindowSystem takes the window over; from then
    // on system->shutdown() does this work. The window may still be null here.
    auto fail = [&](const std::string& why) {
        logError("window: ", why);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return false;
    };
    if (!window)
        return fail(std::string("cannot create a ") + std::to_string(w) + "x" + std::to_string(h) +
                    " OpenGL window: " + SDL_GetError());
    SDL_GLContext ctx = SDL_GL_CreateContext(window);
    if (!ctx) return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window, ctx);
    const char* vsync = "off (hidden window)";
    if (!o.hidden) {
        // Adaptive vsync tears a late frame instead of halving the rate; not every driver has it.
        if (SDL_GL_SetSwapInterval(-1) == 0)
            vsync = "adaptive";
        else if (SDL_GL_SetSwapInterval(1) == 0)
            vsync = "on";
        else
            vsync = "unavailable";
    } else {
        SDL_GL_SetSwapInterval(0);
    }

    // The flag is shared by the window system, which clears it in shutdown(), and the surface's
    // callback, so the renderer can learn that the context has gone even after the system object
    // itself has been destroyed.
    auto alive = std::make_shared<bool>(true);
    auto system = std::make_shared<SdlWindowSystem>(window, ctx, alive);
    SdlWindowSystem* sys = system.get();
    GlSurface surface;
    surface.swapBuffers = [window] {
        SDL_GL_SwapWindow(window);
        notePresentTime(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
    };
    // Asks the window system and not SDL, because refreshSize() may have corrected SDL's size from
    // the X server. The captured pointer doesn't own the system, so this must not be called after
    // the system is destroyed.
    surface.drawableSize = [sys] {
        TargetSize t;
        sys->drawableSize(t.width, t.height);
        return t;
    };
    surface.contextAlive = [alive] { return *alive; };
    surface.shown = !o.hidden;
    std::string error;
    std::unique_ptr<RenderBackend> backend = createGlBackend(surface, &error);
    if (!backend) {
        // The window system owns the window and context by now, so it cleans up; its destructor
        // then finds closed_ set and does nothing more.
        system->shutdown();
        logError("window: the OpenGL renderer cannot start: ", error);
        return false;
    }
    SDL_version v;
    SDL_GetVersion(&v);
    int dw = 0, dh = 0;
    sys->drawableSize(dw, dh);
    logInfo("window: SDL ", int(v.major), ".", int(v.minor), ".", int(v.patch), ", video driver ",
        SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?", ", ", w, "x", h, " points, ", dw,
        "x", dh, " pixels", o.hidden ? ", hidden" : "", ", vsync ", vsync);
    logInfo("render: ", backend->describe());
    // Made windowed first and switched after, so a screen without a window manager gets the same fullscreen as F11.
    if (o.fullscreen && !o.hidden) sys->setFullscreen(true);
    // Registering comes last, so the failures above leave the engine without either system and
    // openGameWindow() can be tried again.
    Engine::get().addSystem(system);
    Engine::get().addSystem(std::make_shared<RenderSystem>(std::move(backend)));
    return true;
}

void useNullRenderer(int width, int height) {
    if (Engine::get().system<RenderSystem>()) {
        logWarning("render: a renderer is already installed; keeping it");
        return;
    }
    installQuitSignalHandlers();
    auto backend = std::make_unique<NullBackend>(width, height);
    logInfo("render: ", backend->describe());
    Engine::get().addSystem(std::make_shared<HeadlessWindowSystem>(width, height));
    Engine::get().addSystem(std::make_shared<RenderSystem>(std::move(backend)));
}

// The two objects hold their own copies of the size and must change together, or the input state
// and the renderer would disagree. The cast gives null for a GL backend, which stops the call
// there.
void resizeHeadlessScreen(int width, int height) {
    auto* screen = Engine::get().system<HeadlessWindowSystem>();
    auto* render = Engine::get().system<RenderSystem>();
    auto* backend = render ? dynamic_cast<NullBackend*>(&render->backend()) : nullptr;
    if (!screen || !backend) return;
    screen->resize(width, height);
    backend->resize(width, height);
}

bool isFullscreen() {
    auto* s = Engine::get().system<SdlWindowSystem>();
    return s && s->fullscreen();
}

void setFullscreen(bool on) {
    if (auto* s = Engine::get().system<SdlWindowSystem>()) s->setFullscreen(on);
}

}  // namespace dive

/*
 * Tests the window layer from plain functions up to a live window. The coordinate and screenshot
 * path cases need no display, the quit signal case uses the null renderer, and the SDL cases open
 * a window or skip. The live cases share one pattern: push an SDL event, run a frame so the engine
 * handles it, then read InputState, RenderTarget or the quit request. The engine, the quit flag
 * and the environment belong to the whole process, so a test that needs a known state sets it up
 * first.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/render/render_target.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/window/coords.hpp"
#include "platform/window/quit_signal.hpp"
#include "platform/window/screenshot_path.hpp"
#include "platform/window/window.hpp"
#include "platform/window/x11_window.hpp"

namespace dive {
namespace {

TEST(WindowCoords, PointsBecomePixelsFromTheBottomLeft) {
    struct Case {
        const char* name;
        float x, y;
        int ww, wh, dw, dh;
        Vec2 expect;
    };
    // Window points count from the top left and pixels from the bottom left, so y is flipped and
    // both axes are scaled by drawable over window size. In the HiDPI case the scale is 2: x is
    // 100 * 2 = 200 and y is (720 - 700) * 2 = 40.
    const Case cases[] = {
        {"top left", 0, 0, 1280, 720, 1280, 720, {0, 720}},
        {"bottom right", 1280, 720, 1280, 720, 1280, 720, {1280, 0}},
        {"middle", 640, 360, 1280, 720, 1280, 720, {640, 360}},
        {"HiDPI doubles", 100, 700, 1280, 720, 2560, 1440, {200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 p = windowPointToPixels(c.x, c.y, c.ww, c.wh, c.dw, c.dh);
        EXPECT_FLOAT_EQ(p.x, c.expect.x);
        EXPECT_FLOAT_EQ(p.y, c.expect.y);
    }
    // Touches arrive as fractions of the window from the top left: 0.25 * 800 = 200 and (1 - 0.1)
    // * 600 = 540.
    Vec2 t = touchToPixels(0.25f, 0.1f, 800, 600);
    EXPECT_FLOAT_EQ(t.x, 200);
    EXPECT_FLOAT_EQ(t.y, 540);
    // Fractions outside 0 to 1 are held to the edge: -0.5 counts as 0, and 1.5 counts as 1, which
    // is the bottom and so y = 0.
    Vec2 clamped = touchToPixels(-0.5f, 1.5f, 800, 600);
    EXPECT_FLOAT_EQ(clamped.x, 0);
    EXPECT_FLOAT_EQ(clamped.y, 0);
}

TEST(WindowCoords, SticksHaveADeadZoneAndYUp) {
    struct Case {
        const char* name;
        int x, y;
        Vec2 expect;
    };
    // Travel past the dead zone is stretched to fill 0 to 1, so there is no jump at its edge:
    // 0.575 gives (0.575 - 0.15) / (1 - 0.15) = 0.5. The drift case has length 0.13, about 0.092
    // on each axis, which is still under 0.15.
    const Case cases[] = {
        {"rest", 0, 0, {0, 0}},
        {"drift inside the zone", 3000, -3000, {0, 0}},
        {"full right", 32767, 0, {1, 0}},
        {"full up (SDL's y is down)", 0, -32768, {0, 1}},
        {"full down", 0, 32767, {0, -1}},
        {"just past the zone", 0, -static_cast<int>(0.575f * 32767), {0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 v = stickFromAxes(c.x, c.y, 0.15f);
        EXPECT_NEAR(v.x, c.expect.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expect.y, 1e-3f);
        // The raw range is lopsided: -32768 is one step further out than 32767, and must still not
        // exceed full deflection beyond rounding.
        EXPECT_LE(v.length(), 1.0f + 1e-5f);
    }
    // Both axes at full would have length 1.41 without the clamp.
    Vec2 diag = stickFromAxes(32767, 32767, 0.15f);
    EXPECT_NEAR(diag.length(), 1.0f, 1e-4f) << "corners are clamped to the unit circle";
    EXPECT_FLOAT_EQ(triggerFromAxis(32767), 1.0f);
    EXPECT_FLOAT_EQ(triggerFromAxis(-5), 0.0f);
}

TEST(ScreenshotPaths, FollowXdgDataHome) {
    struct Case {
        const char* name;
        const char* xdg;
        const char* home;
        std::string expect;
    };
    // An absolute XDG path wins. Null, empty or relative values fall back to .local/share under
    // home, and when home is not absolute either, the answer is an empty string.
    const Case cases[] = {
        {"xdg set", "/data", "/home/ann", "/data/reefdive/screenshots"},
        {"xdg unset", nullptr, "/home/ann", "/home/ann/.local/share/reefdive/screenshots"},
        {"xdg empty", "", "/home/ann", "/home/ann/.local/share/reefdive/screenshots"},
        {"xdg relative", "data", "/home/ann", "/home/ann/.local/share/reefdive/screenshots"},
        {"nothing usable", "data", "", ""},
        {"relative home", nullptr, "ann", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenshotDirectory(c.xdg, c.home), c.expect);
    }
    // Only the prefix, length and extension are checked, not the date, so the result does not hang
    // on the machine's time zone.
    std::string name = screenshotFileName(0);
    EXPECT_EQ(name.rfind("reefdive-", 0), 0u);
    EXPECT_EQ(name.size(), std::string("reefdive-1970-01-01_00-00-00.png").size());
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
}

TEST(ScreenshotPaths, NextPathNeverOverwrites) {
    std::string dir = ::testing::TempDir() + "xdg-shots";
    // Files left by an earlier run would change which path is free.
    std::filesystem::remove_all(dir);
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::string first = nextScreenshotPath();
    EXPECT_EQ(first.rfind(dir + "/reefdive/screenshots/reefdive-", 0), 0u) << first;
    // An ofstream does not create folders, so the parent has to exist before the file can be put
    // there.
    std::filesystem::create_directories(std::filesystem::path(first).parent_path());
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next path is asked for.
    std::ofstream(first) << "taken";
    std::string second = nextScreenshotPath();
    // Both calls normally fall in the same second, so a name built from the time alone would
    // repeat.
    EXPECT_NE(second, first) << "an existing file is never the next path";
    EXPECT_FALSE(std::filesystem::exists(second));
    unsetenv("XDG_DATA_HOME");
}

TEST(ScreenshotFiles, WriteErrorsSayWhy) {
    // 4 x 4 pixels of 4 bytes each, 64 bytes in all.
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    std::string error;
    std::string blocker = ::testing::TempDir() + "not-a-folder";
    // A plain file sits where the folder would have to be, so creating the folder fails whatever
    // the user's permissions.
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(writePng(blocker + "/shot.png", 4, 4, px, &error));
    EXPECT_NE(error.find("cannot create folder"), std::string::npos) << error;
    EXPECT_FALSE(writePng("", 4, 4, px, &error));
    EXPECT_NE(error.find("no file name"), std::string::npos);
    // 8 x 8 pixels would need 256 bytes and px holds 64.
    EXPECT_FALSE(writePng(::testing::TempDir() + "x.png", 8, 8, px, &error)) << "too few pixels for 8x8";
    // Neither folder has to exist beforehand: writePng makes the missing parents.
    std::string ok = ::testing::TempDir() + "deep/er/shot.png";
    EXPECT_TRUE(writePng(ok, 4, 4, px, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(ok));
}

TEST(QuitSignals, CtrlCAsksTheEngineToQuit) {
    Engine::get().reset();
    setLogQuiet(true);
    useNullRenderer(320, 200);
    // The flag is separate from the engine, so one left raised earlier would make the first frame
    // ask to quit.
    clearQuitSignal();
    Engine::get().runFrame(0.02f);
    EXPECT_FALSE(Engine::get().quitRequested());
    EXPECT_EQ(RenderTarget::width(), 320);
    EXPECT_EQ(InputState::get().screenHeight, 200);
    // raise() returns only after the handler has run, so the flag can be checked at once. With no
    // handler installed, SIGINT would end the test process here.
    std::raise(SIGINT);
    EXPECT_TRUE(quitSignalRaised());
    // The signal only raises a flag; the quit request appears when a frame picks it up.
    Engine::get().runFrame(0.02f);
    EXPECT_TRUE(Engine::get().quitRequested());
    clearQuitSignal();
    Engine::get().reset();
    setLogQuiet(false);
}

// Real SDL events through a hidden window; skipped where no GL window can be made.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        setLogQuiet(true);
        WindowOptions o;
        o.width = 400;
        o.height = 300;
        o.hidden = true;
        // A skip in SetUp leaves out the test body, but TearDown still runs and restores the log.
        if (!openGameWindow(o)) GTEST_SKIP() << "no OpenGL window here (no display?)";
    }
    void TearDown() override {
        Engine::get().reset();
        setLogQuiet(false);
    }
    // SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped
    // it. The ASSERT leaves only this helper, so the calling test carries on after a failure.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(SdlWindowTest, EventsReachTheInputState) {
    EXPECT_GT(InputState::get().screenWidth, 0);
    EXPECT_EQ(RenderTarget::width(), InputState::get().screenWidth)
        << "the renderer draws at the drawable size";
    // Height in drawable pixels, which can differ from the 300 points asked for; the expected
    // positions below scale with it.
    const int h = InputState::get().screenHeight;

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_W;
    push(k);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 40;
    m.button.y = 30;
    push(m);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    push(f);
    // All three events are handled in this one frame, so the key, mouse and touch edges are
    // visible together.
    Engine::get().runFrame(0.02f);
    EXPECT_TRUE(input::keyPressed(Key::W));
    EXPECT_TRUE(input::keyHeld(Key::W));
    EXPECT_TRUE(InputState::get().mouseDown);
    // 30 points from the top of 300 is 270 from the bottom, so 0.9 of the drawable height. The
    // tolerance of one pixel covers rounding.
    EXPECT_NEAR(InputState::get().mousePosition.y, static_cast<float>(h) * (300.0f - 30.0f) / 300.0f, 1.0f);
    // Exactly one touch: the mouse press must not show up as a second.
    ASSERT_EQ(input::touches().size(), 1u);
    EXPECT_EQ(input::touches()[0].id, 7);
    EXPECT_NEAR(input::touches()[0].position.y, 0.75f * static_cast<float>(h), 1.0f);

    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_W;
    push(up);
    Engine::get().runFrame(0.02f);
    EXPECT_FALSE(input::keyHeld(Key::W));
    EXPECT_TRUE(input::keyReleased(Key::W));
    EXPECT_FALSE(Engine::get().quitRequested());

    // Focus goes to another window while a key is held: the key is let go, not stuck.
    SDL_Event again{};
    again.type = SDL_KEYDOWN;
    again.key.keysym.scancode = SDL_SCANCODE_A;
    push(again);
    Engine::get().runFrame(0.02f);
    EXPECT_TRUE(input::keyHeld(Key::A));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    Engine::get().runFrame(0.02f);
    EXPECT_FALSE(input::keyHeld(Key::A));
    // The left button went down in the first frame and no release was ever pushed, so only the
    // focus loss can have let it go.
    EXPECT_FALSE(InputState::get().mouseHeld);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    push(close);
    Engine::get().runFrame(0.02f);
    EXPECT_TRUE(Engine::get().quitRequested()) << "closing the window quits";
}

TEST_F(SdlWindowTest, F12SavesAScreenshotUnderXdgDataHome) {
    std::string dir = ::testing::TempDir() + "xdg-f12";
    std::filesystem::remove_all(dir);
    // Must stay set until the frame below has run, since the key is handled and the picture saved
    // inside it.
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_F12;
    push(k);
    Engine::get().runFrame(0.02f);
    unsetenv("XDG_DATA_HOME");
    int files = 0;
    // This iterator throws when the folder is missing, which also fails the test if nothing was
    // saved.
    for (const auto& e : std::filesystem::directory_iterator(dir + "/reefdive/screenshots")) {
        ++files;
        EXPECT_EQ(e.path().extension(), ".png");
        EXPECT_GT(std::filesystem::file_size(e.path()), 100u);
    }
    EXPECT_EQ(files, 1);
}

// A visible window on a real (or virtual) X server: F11 goes to desktop fullscreen and the renderer follows
// the new drawable size; F11 again comes back.
// The layout follows the window the server really has. Xvfb runs without a window manager, where nobody grants a
// fullscreen request and SDL's own record of the size is wrong; the window then covers the screen itself.
TEST(SdlFullscreen, F11FollowsTheRealWindowSize) {
    Engine::get().reset();
    setLogQuiet(true);
    WindowOptions o;
    o.width = 320;
    o.height = 200;
    // DISPLAY is tested first, so no window is tried without an X server.
    if (!std::getenv("DISPLAY") || !openGameWindow(o)) {
        setLogQuiet(false);
        GTEST_SKIP() << "needs an X display";
    }
    // Opening the window left its GL context current on this thread, which is how the test gets at
    // the SDL handle.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // The X server resizes asynchronously, so this polls for up to 50 rounds of 10 ms. Running out
    // of rounds is not an error here; the checks after it report the wrong size. The extra frame
    // lets everything run once at the final size.
    auto settle = [&](int wantW) {
        for (int i = 0; i < 50 && RenderTarget::width() != wantW; ++i) {
            SDL_Delay(10);
            Engine::get().runFrame(0.02f);
        }
        Engine::get().runFrame(0.02f);
    };
    auto serverSize = [&] {
        int w = 0, h = 0;
        if (!x11WindowSize(window, w, h)) SDL_GetWindowSize(window, &w, &h);
        return std::pair{w, h};
    };
    Engine::get().runFrame(0.02f);
    EXPECT_FALSE(isFullscreen());
    EXPECT_EQ(RenderTarget::width(), 320);
    // The key is released in a frame of its own, so the next call is a new press and not a key
    // still held.
    auto pressF11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
        Engine::get().runFrame(0.02f);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
        Engine::get().runFrame(0.02f);
    };
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    // The second round shows that leaving fullscreen restored enough state to enter and leave it
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first time" : "second time");
        pressF11();
        EXPECT_TRUE(isFullscreen());
        settle(mode.w);
        EXPECT_EQ(serverSize(), std::pair(mode.w, mode.h)) << "the window covers the screen";
        EXPECT_EQ(RenderTarget::width(), mode.w) << "the frame is drawn at the screen's size";
        EXPECT_EQ(InputState::get().screenHeight, mode.h);
        pressF11();
        EXPECT_FALSE(isFullscreen());
        settle(320);
        EXPECT_EQ(serverSize(), std::pair(320, 200)) << "back to the window it was";
        EXPECT_EQ(RenderTarget::width(), 320) << "and laid out for it again";
        EXPECT_EQ(InputState::get().screenHeight, 200);
    }
    Engine::get().reset();
    setLogQuiet(false);
}

}  // namespace
}  // namespace dive

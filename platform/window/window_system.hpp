#pragma once
// The engine systems of the window: SDL events into InputState at the start of each frame (and the F11/F12
// keys, window close and quit signals), or, headless, only the quit signals and the screen size.
#include <cstdint>
#include <memory>

#include "platform/time/loop.hpp"

namespace dive {

class SdlWindowSystem final : public EngineSystem {
public:
    static constexpr int kOrder = -1000;
    // Takes the SDL window and GL context (as opaque pointers: no SDL type in headers).
    SdlWindowSystem(void* window, void* glContext, std::shared_ptr<bool> contextAlive);
    ~SdlWindowSystem() override;
    int order() const override { return kOrder; }
    const char* name() const override { return "window"; }
    void beginFrame() override;
    void shutdown() override;

    bool fullscreen() const;
    void setFullscreen(bool on);
    void drawableSize(int& w, int& h) const;

private:
    void handle(const void* event);
    void refreshSize();
    void openFirstPad();
    // Fullscreen on a screen without a window manager: nobody grants the request, so the window covers the
    // screen itself (no border, at the origin, the display's size) and goes back to where it was.
    void setCoveringScreen(bool on);
    bool coveringScreen_ = false;
    int savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0;
    // Frames left in which to ask the server for the real size again: a window manager answers a fullscreen
    // request some time later, and SDL, having recorded the size it asked for, may send no event when it does.
    int recheckFrames_ = 0;
    void* window_;
    void* context_;
    std::shared_ptr<bool> contextAlive_;
    void* pad_ = nullptr;
    int32_t padId_ = -1;
    int winW_ = 1, winH_ = 1, drawW_ = 1, drawH_ = 1;
    bool closed_ = false;
};

class HeadlessWindowSystem final : public EngineSystem {
public:
    HeadlessWindowSystem(int w, int h) : w_(w), h_(h) {}
    int order() const override { return SdlWindowSystem::kOrder; }
    const char* name() const override { return "headless window"; }
    void beginFrame() override;
    // The size the next frames see, as a resized window's would.
    void resize(int w, int h) {
        w_ = w;
        h_ = h;
    }

private:
    int w_, h_;
};

}  // namespace dive

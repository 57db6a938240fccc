#pragma once
// The UI runtime's moments in the frame. At the start of a frame it lays the canvases out as they were drawn,
// routes the pointers (taps to buttons, drags to sticks, everything to the ad cover while a video plays) and feeds
// the gamepad to the sticks, so the frame's updates and physics steps read fresh values. At the render moment it
// lays out again and fills frameUiDrawList() for the renderer. Headless runs do exactly the same work.
//
// Input backends must poll in beginFrame() with an order below kUiSystemOrder; the renderer must draw with an
// order above it.
#include "platform/time/loop.hpp"
#include "platform/ui/ad_cover.hpp"
#include "platform/ui/ui_frame.hpp"
#include "platform/ui/ui_pointers.hpp"

namespace dive {

inline constexpr int kUiSystemOrder = 800;

class UiSystem : public EngineSystem {
public:
    int order() const override { return kUiSystemOrder; }
    const char* name() const override { return "ui"; }
    void beginFrame() override;
    void render() override;
    void sceneUnloaded() override;
    void shutdown() override;

    // Whether the primary pointer (first touch, else the mouse) is over UI that catches taps, or is pressing
    // something of the UI, or the ad cover is up. The game skips its world taps then. False without a UI system.
    static bool isPointerOverUi();
    bool pointerOverUi() const { return pointerOverUi_; }
    // Whether a screen point is over UI that catches taps, as laid out at the start of this frame.
    bool isOverUi(Vec2 pixel) const { return frame_.hit(pixel) != nullptr; }
    const UiFrame& frame() const { return frame_; }
    const UiPointerRouter& pointers() const { return router_; }
    // The cover shown while a video plays in a scene without an AdOverlay of its own; the game may translate its
    // texts here.
    AdCover& defaultAdCover() { return defaultCover_; }
    // The cover in use now: the scene's showing AdOverlay, else the default one while a video plays; nullptr
    // while no video plays.
    AdCover* activeAdCover();

private:
    UiFrame frame_;
    UiFrame drawFrame_;
    UiPointerRouter router_;
    AdCover defaultCover_;
    bool pointerOverUi_ = false;
    bool coverWasUp_ = false;
};

// Adds the UI system to the engine (once; later calls return the same one), draws the built-in sprites and loads
// the regular font, reporting a missing font file once.
UiSystem& installUiSystem();

}  // namespace dive

#pragma once
// The full-screen cover shown while a rewarded video plays: it sits above every canvas, swallows every tap meant
// for the game, counts the video down and offers the skip button once the ad service allows it. Its texts are
// fields so the game can hand it translated strings; "{0}" stands for whole seconds.
#include <string>

#include "platform/math/color.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/rect2.hpp"
#include "platform/ui/ui_registry.hpp"

namespace dive {

class AdService;

class AdOverlay : public Component, public UiRegistry<AdOverlay> {
public:
    std::string title = "Advertisement";
    std::string remainingText = "Reward in {0}";
    std::string skipInText = "Skip in {0}";
    std::string skipText = "Skip";
    Color backgroundColor{0.02f, 0.06f, 0.12f, 1.0f};
    Color accentColor{0.25f, 0.75f, 0.95f, 1.0f};

    AdOverlay();
    void visit(Fields& f) override;

    // The process-wide ad service unless a test hands in its own.
    void setService(AdService* service) { service_ = service; }
    AdService* service() const { return service_; }

    // A video is playing and this overlay is active.
    bool showing() const;
    bool skipAvailable() const;
    // Where the skip button sits on the screen now, in pixels.
    Rect2 skipButtonRect() const;
    // The countdown and skip texts as they read now.
    std::string remainingLabel() const;
    std::string skipLabel() const;

    // A tap pressed at `down` and released at `up`: skips the video when both are on an available skip button.
    bool tap(Vec2 down, Vec2 up);
    void emit(UiDrawList& list) const;

private:
    float scale() const;
    AdService* service_ = nullptr;
};

// The overlay that covers the screen now, if any (the most recently made one that is showing).
AdOverlay* ShowingAdOverlay();

}  // namespace dive

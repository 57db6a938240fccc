#pragma once
// The full-screen cover shown while a rewarded video plays: it sits above every canvas, swallows every tap meant
// for the game, counts the video down and offers the skip button once the ad service allows it. Its texts are
// settings so the game can hand it translated strings; "{0}" stands for whole seconds.
#include <string>

#include "platform/math/color.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/rect2.hpp"

namespace dive {

class AdService;

class AdCover {
public:
    std::string title = "Advertisement";
    std::string remainingText = "Reward in {0}";
    std::string skipInText = "Skip in {0}";
    std::string skipText = "Skip";
    Color backgroundColor{0.02f, 0.06f, 0.12f, 1.0f};
    Color accentColor{0.25f, 0.75f, 0.95f, 1.0f};

    AdCover();
    virtual ~AdCover() = default;

    // The process-wide ad service unless a test hands in its own.
    void setService(AdService* service) { service_ = service; }
    AdService* service() const { return service_; }

    // A video is playing and this cover is in use.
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

protected:
    // Whether this cover takes part at all (a component: while it is active and enabled).
    virtual bool inUse() const { return true; }

private:
    float scale() const;
    AdService* service_ = nullptr;
};

}  // namespace dive

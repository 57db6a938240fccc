#pragma once
// The ad cover as a scene component, for scenes that want their own texts and colours (translated by the game).
// Without one, the UI system shows a cover with the defaults, so a video never plays under a live game screen.
#include "platform/scene/component.hpp"
#include "platform/ui/ad_cover.hpp"
#include "platform/ui/ui_registry.hpp"

namespace dive {

class AdOverlay : public Component, public AdCover, public UiRegistry<AdOverlay> {
public:
    void visit(Fields& f) override;

protected:
    bool inUse() const override { return enabledAndActive(); }
};

// The overlay component that covers the screen now, if any (the most recently made one that is showing).
AdOverlay* showingAdOverlay();

}  // namespace dive

/*
 * Exposes the cover's texts and colours as scene fields and finds the overlay to show.
 */
#include "platform/ui/ad_overlay.hpp"

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(AdOverlay);

void AdOverlay::visit(Fields& f) {
    f("title", title);
    f("remainingText", remainingText);
    f("skipInText", skipInText);
    f("skipText", skipText);
    f("backgroundColor", backgroundColor);
    f("accentColor", accentColor);
}

AdOverlay* showingAdOverlay() {
    const auto all = UiRegistry<AdOverlay>::all();
    // Walks backwards so the last registered overlay wins when several are showing.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->showing()) return *it;
    return nullptr;
}

}  // namespace dive

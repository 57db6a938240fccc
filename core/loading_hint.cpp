/*
 * Keeps one process-wide flag that hints poll in update, so SceneChangeStarted needs no reference
 * to a hint.
 */
#include "core/loading_hint.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_graphic.hpp"

namespace dive {

REEFDIVE_COMPONENT(LoadingHint);

namespace {
bool g_changing = false;
}

void LoadingHint::SceneChangeStarted() { g_changing = true; }
bool LoadingHint::SceneChanging() { return g_changing; }

void LoadingHint::created() {
    g_changing = false;
    // Applies the cleared flag at once instead of waiting for the next update.
    update();
}

void LoadingHint::update() {
    for (UiGraphic* g : object().getComponents<UiGraphic>())
        if (g->enabled() != g_changing) g->setEnabled(g_changing);
}

}  // namespace dive

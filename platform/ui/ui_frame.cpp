#include "platform/ui/ui_frame.hpp"

#include <algorithm>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_group.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

const UiHitTarget* UiFrame::hit(Vec2 pixel) const {
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->screen.contains(pixel) && it->object) return &*it;
    return nullptr;
}

std::vector<Canvas*> canvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : UiRegistry<Canvas>::all())
        if (c->enabledAndActive() && !c->destroyPending()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

namespace {

struct Walk {
    UiFrame& frame;
    UiDrawList* list;
};

struct State {
    UiPlacement placement;
    UiGroupState groups;
    Color tint = Color::white();
    Button* button = nullptr;
    Joystick* joystick = nullptr;
};

void visit(Walk& w, SceneObject& o, State s, bool isRoot) {
    if (!isRoot) {
        if (auto* r = o.getComponent<UiRect>()) {
            Vec3 sc = o.localScale();
            s.placement = placeChild(s.placement, *r, {sc.x, sc.y});
        }
    }
    for (auto* g : o.getComponents<UiGroup>())
        if (g->enabled()) s.groups.apply(*g);
    bool handlerHere = false;
    if (auto* b = o.getComponent<Button>(); b && b->enabled()) {
        s.button = b;
        s.joystick = nullptr;
        handlerHere = true;
        Color t = b->interactable && s.groups.interactable ? b->currentTint() : b->disabledColor;
        s.tint = s.tint * t;
    } else if (auto* j = o.getComponent<Joystick>(); j && j->enabled()) {
        s.joystick = j;
        s.button = nullptr;
        handlerHere = true;
    }

    bool catches = handlerHere;
    Color tint = s.tint.withAlpha(s.tint.a * s.groups.alpha);
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<UiGraphic*>(c.get());
        if (!g || !g->enabled() || g->destroyPending()) continue;
        catches = catches || g->raycastTarget;
        if (w.list && tint.a > 0.0f) g->emit(UiEmit{w.list, s.placement, tint});
    }
    if (catches && s.groups.blocksTaps) {
        UiHitTarget t;
        t.screen = s.placement.screen();
        t.object = &o;
        t.button = s.button;
        t.joystick = s.joystick;
        t.interactable = s.groups.interactable && (s.button ? s.button->interactable : s.joystick != nullptr);
        w.frame.targets.push_back(std::move(t));
    }
    for (SceneObject* ch : o.children()) {
        if (!ch->activeInTree() || ch->destroyPending()) continue;
        if (ch->getComponent<Canvas>()) continue;  // a nested canvas draws in its own turn
        visit(w, *ch, s, false);
    }
}

}  // namespace

void buildUiFrame(UiFrame& frame, UiDrawList* list) {
    frame.targets.clear();
    Walk w{frame, list};
    for (Canvas* c : canvasesInDrawOrder()) {
        SceneObject& root = c->object();
        State s;
        s.placement = c->placement();
        // Groups above a nested canvas still fade and gate it.
        if (root.parent()) s.groups = groupStateOf(*root.parent());
        visit(w, root, s, true);
    }
}

}  // namespace dive

/*
 * Walks the object tree of each active canvas, working out placement, group state and tint on the
 * way down, and collects tap targets plus, on request, drawing commands. buildUiFrame starts one
 * walk per canvas in sort order, and visit handles an object before its children, so later targets
 * lie on top and hit searches backwards. State is passed by value, so an object's changes reach
 * its descendants but not its siblings, while Walk holds the outputs shared by the whole
 * traversal.
 */
#include "platform/ui/ui_frame.hpp"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "platform/scene/scene_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/ui_graphic.hpp"
#include "platform/ui/ui_group.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

const UiHitTarget* UiFrame::hit(Vec2 pixel) const {
    // A target whose object reference is empty is passed over in favour of the one beneath. The
    // returned pointer lies inside targets, so it must not be kept past the next buildUiFrame.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->screen.contains(pixel) && it->object) return &*it;
    return nullptr;
}

std::vector<Canvas*> canvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : UiRegistry<Canvas>::all())
        if (c->enabledAndActive() && !c->destroyPending()) out.push_back(c);
    // The stable sort keeps the registry's order among canvases with equal sortOrder.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

namespace {

// The kinds of component the walk asks each object about, found once per class: a dynamic_cast per kind and
// component cost more than the rest of the walk (the dive screen walks a few hundred objects twice a frame).
enum Kind : uint8_t { kRect = 1, kGroup = 2, kButton = 4, kJoystick = 8, kGraphic = 16, kCanvas = 32 };

// Keyed by the component's dynamic type. The casts also match base classes, so one class can carry
// several bits and a TextLabel counts as a graphic.
uint8_t kindsOf(Component& c) {
    static std::unordered_map<const std::type_info*, uint8_t> known;
    const std::type_info* t = &typeid(c);
    if (auto it = known.find(t); it != known.end()) return it->second;
    uint8_t k = 0;
    if (dynamic_cast<UiRect*>(&c)) k |= kRect;
    if (dynamic_cast<UiGroup*>(&c)) k |= kGroup;
    if (dynamic_cast<Button*>(&c)) k |= kButton;
    if (dynamic_cast<Joystick*>(&c)) k |= kJoystick;
    if (dynamic_cast<UiGraphic*>(&c)) k |= kGraphic;
    if (dynamic_cast<Canvas*>(&c)) k |= kCanvas;
    known.emplace(t, k);
    return k;
}

// The first live component of the kind, as getComponent<T>() finds it.
template <class T>
T* first(const SceneObject& o, Kind kind) {
    for (auto& c : o.components())
        if ((kindsOf(*c) & kind) && !c->destroyPending()) return dynamic_cast<T*>(c.get());
    return nullptr;
}

bool hasCanvas(const SceneObject& o) { return first<Canvas>(o, kCanvas) != nullptr; }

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
    // What the object holds, in one pass over its components.
    uint8_t held = 0;
    // Disabled components are included, so enabled() still has to be checked wherever a bit is
    // used.
    for (auto& c : o.components())
        if (!c->destroyPending()) held |= kindsOf(*c);
    // The root starts with the canvas's own placement, so its rectangle is not applied again. An
    // object without a UiRect keeps its parent's placement.
    if (!isRoot && (held & kRect)) {
        if (auto* r = first<UiRect>(o, kRect)) {
            Vec3 sc = o.localScale();
            s.placement = placeChild(s.placement, *r, {sc.x, sc.y});
        }
    }
    // Must run before the button is handled, because the button's tint depends on the groups being
    // interactable.
    if (held & kGroup)
        for (auto& c : o.components())
            if ((kindsOf(*c) & kGroup) && !c->destroyPending())
                if (auto* g = dynamic_cast<UiGroup*>(c.get()); g->enabled()) s.groups.apply(*g);
    bool handlerHere = false;
    // The nearest handler replaces an inherited one, and setting either kind clears the other. A
    // button wins over a stick on the same object.
    if (auto* b = (held & kButton) ? first<Button>(o, kButton) : nullptr; b && b->enabled()) {
        s.button = b;
        s.joystick = nullptr;
        handlerHere = true;
        Color t = b->interactable && s.groups.interactable ? b->currentTint() : b->disabledColor;
        // Stored in the state, so graphics below the button are tinted as well.
        s.tint = s.tint * t;
    } else if (auto* j = (held & kJoystick) ? first<Joystick>(o, kJoystick) : nullptr; j && j->enabled()) {
        s.joystick = j;
        s.button = nullptr;
        handlerHere = true;
    }

    bool catches = handlerHere;
    // Group alpha goes into a local copy because s.groups already carries it down. Stored in
    // s.tint, an alpha of 0.5 would count again on the child and give 0.25.
    Color tint = s.tint.withAlpha(s.tint.a * s.groups.alpha);
    for (auto& c : o.components()) {
        if (!(held & kGraphic) || !(kindsOf(*c) & kGraphic)) continue;
        auto* g = dynamic_cast<UiGraphic*>(c.get());
        if (!g || !g->enabled() || g->destroyPending()) continue;
        // Independent of the tint, so a fully faded graphic still catches taps unless a group
        // turns blocksTaps off.
        catches = catches || g->raycastTarget;
        if (w.list && tint.a > 0.0f) g->emit(UiEmit{w.list, s.placement, tint});
    }
    if (catches && s.groups.blocksTaps) {
        UiHitTarget t;
        t.screen = s.placement.screen();
        t.object = &o;
        // May be inherited: a tap-catching graphic inside a button reports that button.
        t.button = s.button;
        t.joystick = s.joystick;
        // A plain panel has no handler and is never interactable, yet it still blocks what lies
        // beneath.
        t.interactable = s.groups.interactable && (s.button ? s.button->interactable : s.joystick != nullptr);
        w.frame.targets.push_back(std::move(t));
    }
    for (SceneObject* ch : o.children()) {
        if (!ch->activeInTree() || ch->destroyPending()) continue;
        if (hasCanvas(*ch)) continue;  // a nested canvas draws in its own turn
        visit(w, *ch, s, false);
    }
}

}  // namespace

void buildUiFrame(UiFrame& frame, UiDrawList* list) {
    // Only the targets are reset; the draw list is not cleared here.
    frame.targets.clear();
    Walk w{frame, list};
    for (Canvas* c : canvasesInDrawOrder()) {
        SceneObject& root = c->object();
        State s;
        s.placement = c->placement();
        // Groups above a nested canvas still fade and gate it.
        if (root.parent()) s.groups = groupStateOf(*root.parent());
        // The walk applies the root's own groups, which is why the state above starts from the
        // parent; starting at the root would count them twice.
        visit(w, root, s, true);
    }
}

}  // namespace dive

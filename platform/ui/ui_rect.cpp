/*
 * Works out where UI elements sit, on demand and without a cache, so a changed anchor, size or
 * parent counts at the next query. placementOf climbs the parents until it meets a canvas or runs
 * out of objects, then placeChild applies one UiRect per level on the way back. The getters read
 * parts of that result, and the setters solve the same layout backwards for sizeBeyondAnchors or
 * anchoredPosition.
 */
#include "platform/ui/ui_rect.hpp"

#include "platform/input/input.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/canvas.hpp"

namespace dive {

REEFDIVE_COMPONENT(UiRect);

void UiRect::visit(Fields& f) {
    f("anchorBottomLeft", anchorBottomLeft);
    f("anchorTopRight", anchorTopRight);
    f("pivot", pivot);
    f("anchoredPosition", anchoredPosition);
    f("sizeBeyondAnchors", sizeBeyondAnchors);
}

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Leaves the scale at its default of 1, so local units here are pixels.
UiPlacement screenPlacement() {
    UiPlacement p;
    p.local = {{0, 0}, {static_cast<float>(input::screenWidth()), static_cast<float>(input::screenHeight())}};
    return p;
}

// The parent's placement for layout purposes.
UiPlacement parentPlacement(const SceneObject& o) {
    return o.parent() ? placementOf(*o.parent()) : screenPlacement();
}

// In a parent 400 units wide, anchors at 0.25 and 0.75 span 200 units; anchors at one point span
// 0.
Vec2 anchorSpan(const UiRect& r, const UiPlacement& parent) { return mul(r.anchorTopRight - r.anchorBottomLeft, parent.local.size()); }

}  // namespace

// With a 200 by 100 parent whose minimum is (0, 0), both anchors and the pivot at 0.5, and an
// anchoredPosition of (10, 0), the pivot lands at (110, 50). A size of 100 by 100 then gives a
// local rectangle from (-50, -50) to (50, 50).
UiPlacement placeChild(const UiPlacement& parent, const UiRect& r, Vec2 scale) {
    const Rect2& pr = parent.local;
    Vec2 aMin = pr.min + mul(r.anchorBottomLeft, pr.size());
    Vec2 aMax = pr.min + mul(r.anchorTopRight, pr.size());
    Vec2 size = (aMax - aMin) + r.sizeBeyondAnchors;
    Vec2 pivotAt = aMin + mul(aMax - aMin, r.pivot) + r.anchoredPosition;
    UiPlacement p;
    p.space.origin = parent.space.toScreen(pivotAt);
    // The child's own scale goes into its space but not into its origin, so scaling leaves the
    // pivot where it is.
    p.space.scale = mul(parent.space.scale, scale);
    p.local.min = -mul(size, r.pivot);
    p.local.max = p.local.min + size;
    return p;
}

UiPlacement placementOf(const SceneObject& o) {
    if (auto* c = o.getComponent<Canvas>()) return c->placement();
    UiPlacement parent = parentPlacement(o);
    auto* r = o.getComponent<UiRect>();
    // Without a UiRect the parent's placement is passed on whole, and the object's own local scale
    // has no effect.
    if (!r) return parent;
    Vec3 s = o.localScale();
    return placeChild(parent, *r, {s.x, s.y});
}

Vec2 UiRect::size() const {
    if (object().getComponent<Canvas>()) return placementOf(object()).local.size();
    return anchorSpan(*this, parentPlacement(object())) + sizeBeyondAnchors;
}

void UiRect::setSize(Vec2 s) {
    if (object().getComponent<Canvas>()) return;  // a canvas is as big as the window
    // For a width of 280 between anchors that span 300, this stores -20. The span is the current
    // one, so a later change of the parent's size stretches the element again.
    sizeBeyondAnchors = s - anchorSpan(*this, parentPlacement(object()));
}

Rect2 UiRect::rect() const { return placementOf(object()).local; }
Rect2 UiRect::worldRect() const { return placementOf(object()).screen(); }
Vec2 UiRect::screenPosition() const { return placementOf(object()).space.origin; }
Vec2 UiRect::pixelScale() const { return placementOf(object()).space.scale; }

void UiRect::setScreenPosition(Vec2 pixels) {
    if (object().getComponent<Canvas>()) return;
    UiPlacement parent = parentPlacement(object());
    Vec2 now = screenPosition();
    Vec2 d = pixels - now;
    Vec2 ps = parent.space.scale;
    // The offset is in the parent's units: moving 30 pixels right under a parent scale of 2 adds
    // 15. An axis with zero scale keeps its old value, as no offset could move it.
    anchoredPosition += Vec2{ps.x != 0 ? d.x / ps.x : 0.0f, ps.y != 0 ? d.y / ps.y : 0.0f};
}

}  // namespace dive

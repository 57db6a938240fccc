#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle. Anchors (0..1 of the parent) pin the
// element's corners to the parent; with both anchors at one point the element keeps a fixed size, with anchors
// apart it stretches. The pivot (0..1 of the element) is the point that anchoredPosition moves and that scaling
// (the object's local scale, x and y) keeps in place. Units are the canvas's reference units.
//
// An object under a canvas without a UiRect simply fills its parent's rectangle.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui_space.hpp"

namespace dive {

class UiRect : public Component {
public:
    Vec2 anchorBottomLeft{0.5f, 0.5f};
    Vec2 anchorTopRight{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeBeyondAnchors{100, 100};  // the size, less the span between the anchors

    void visit(Fields& f) override;

    // The position the game animates: anchoredPosition as a 3-vector (z is always 0).
    Vec3 localPosition() const { return {anchoredPosition.x, anchoredPosition.y, 0.0f}; }
    void setLocalPosition(Vec3 p) { anchoredPosition = {p.x, p.y}; }
    // The element's actual size in local units (sizeBeyondAnchors plus what the anchors stretch).
    Vec2 size() const;
    // Sets sizeBeyondAnchors so that the element has this size.
    void setSize(Vec2 s);
    float width() const { return size().x; }
    float height() const { return size().y; }
    // The element's rectangle in its own units, the pivot at the origin.
    Rect2 rect() const;
    // The element's rectangle in screen pixels (origin bottom left), as it is laid out now.
    Rect2 worldRect() const;
    // The pivot in screen pixels; setting it moves anchoredPosition (labels that follow a point on screen).
    Vec2 screenPosition() const;
    void setScreenPosition(Vec2 pixels);
    // Pixels per local unit of this element.
    Vec2 pixelScale() const;
};

// Lays out a child with the given rectangle inside its parent's placement. `scale` is the child's local scale.
UiPlacement placeChild(const UiPlacement& parent, const UiRect& r, Vec2 scale);
// The current placement of any object: walks up to its canvas (an object under no canvas is placed on the whole
// window in pixels).
UiPlacement placementOf(const SceneObject& o);

}  // namespace dive

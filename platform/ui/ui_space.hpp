#pragma once
// Where a UI element sits: its own rectangle in its local units (the pivot is the origin) and the mapping of those
// units to screen pixels. UI elements are never rotated, so the mapping is a scale and an offset per axis.
#include "platform/ui/rect2.hpp"

namespace dive {

struct UiSpace {
    Vec2 origin;        // screen pixel of the local origin
    Vec2 scale{1, 1};   // pixels per local unit
    constexpr Vec2 toScreen(Vec2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
    constexpr Vec2 toLocal(Vec2 px) const {
        return {scale.x != 0 ? (px.x - origin.x) / scale.x : 0.0f, scale.y != 0 ? (px.y - origin.y) / scale.y : 0.0f};
    }
    Rect2 toScreen(const Rect2& r) const { return Rect2{toScreen(r.min), toScreen(r.max)}.ordered(); }
};

struct UiPlacement {
    UiSpace space;
    Rect2 local;  // the element's rectangle in its own units, pivot at (0, 0)
    Rect2 screen() const { return space.toScreen(local); }
};

}  // namespace dive

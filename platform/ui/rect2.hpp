#pragma once
// An axis-aligned rectangle: min is the bottom-left corner, max the top-right (y up, as on screen).
#include <algorithm>

#include "platform/math/vec.hpp"

namespace dive {

struct Rect2 {
    Vec2 min, max;
    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vec2 size() const { return {width(), height()}; }
    constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Edges count as inside, so a tap on the seam between two touching buttons still lands somewhere.
    constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    constexpr bool operator==(const Rect2&) const = default;
    // The same rectangle with min <= max on both axes (a negative scale flips it).
    Rect2 ordered() const {
        return {{std::min(min.x, max.x), std::min(min.y, max.y)}, {std::max(min.x, max.x), std::max(min.y, max.y)}};
    }
};

}  // namespace dive

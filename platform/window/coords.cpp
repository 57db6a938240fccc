/*
 * Converts raw window, touch and gamepad values into drawable pixels with the origin at the bottom
 * left, or into normalised axes with up positive.
 */
#include "platform/window/coords.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

// With an 800 by 600 window on a 1600 by 1200 drawable, (100, 50) becomes (200, 1100).
Vec2 windowPointToPixels(float x, float y, int windowW, int windowH, int drawableW, int drawableH) {
    float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    return {x * sx, (static_cast<float>(windowH) - y) * sy};
}

Vec2 touchToPixels(float nx, float ny, int drawableW, int drawableH) {
    nx = std::clamp(nx, 0.0f, 1.0f);
    ny = std::clamp(ny, 0.0f, 1.0f);
    return {nx * static_cast<float>(drawableW), (1.0f - ny) * static_cast<float>(drawableH)};
}

Vec2 stickFromAxes(int rawX, int rawY, float deadZone) {
    auto norm = [](int v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); };
    Vec2 v{norm(rawX), -norm(rawY)};
    float len = v.length();
    // The cap below 1 keeps the divisor further down above zero.
    deadZone = std::clamp(deadZone, 0.0f, 0.99f);
    if (len <= deadZone) return {};
    // Rescaled so that output starts from 0 at the dead zone's edge: with a zone of 0.2, a length
    // of 0.6 becomes 0.5. The cap at 1 holds diagonals to the unit circle.
    float scaled = std::min((len - deadZone) / (1.0f - deadZone), 1.0f);
    return v * (scaled / len);
}

float triggerFromAxis(int raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, 0.0f, 1.0f);
}

}  // namespace dive

/*
 * A small value type for colour arithmetic, usable in constant expressions apart from lerp. The
 * operators work on the four channels alike, alpha included, and do not clamp, so sums and
 * products may leave [0, 1]. withAlpha replaces alpha without touching the rest.
 */
#pragma once
// Colours: four floats in [0, 1], linear.
#include "platform/math/scalar.hpp"

namespace dive {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray(float v, float alpha = 1.0f) { return {v, v, v, alpha}; }
    // From 0xRRGGBB, as artists give them.
    static constexpr Color hex(unsigned rgb, float alpha = 1.0f) {
        // 0xFF8000 gives r = 255/255 = 1, g = 128/255 = 0.502, b = 0; bits above the low 24 are
        // masked off.
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
    }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Color lerp(const Color& x, const Color& y, float t) {
        // Clamping t keeps the result between the two colours.
        t = scalar::clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

}  // namespace dive

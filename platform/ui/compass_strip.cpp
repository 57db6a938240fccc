// The compass strip: one full turn across 1024 pixels, ticks every 15 degrees, longer ones every 45, and the
// letters N, E, S, W (drawn with the UI font when it is there; the strip keeps its ticks without it).
#include <cmath>

#include "platform/ui/font_library.hpp"
#include "platform/ui/sprite_icons.hpp"

namespace dive {

namespace {
constexpr int kW = 1024, kH = 64;

float xOfHeading(float degrees) {
    float u = degrees / 360.0f + 0.5f;
    return (u - std::floor(u)) * kW;
}

// Draws a letter centred at x, with its baseline at `baseline`, wrapping around the strip's ends.
void letter(ShapePainter& p, const Font& font, char32_t cp, float x, int baseline, float size) {
    GlyphBitmap bm = font.rasterize(cp, size);
    if (bm.coverage.empty()) return;
    int left = static_cast<int>(std::lround(x - static_cast<float>(bm.width) * 0.5f));
    for (int row = 0; row < bm.height; ++row) {
        int y = baseline - (bm.top + row);  // bitmap rows go down from the top; the strip's rows go up
        for (int col = 0; col < bm.width; ++col) {
            int px = ((left + col) % kW + kW) % kW;
            float c = bm.coverage[static_cast<size_t>(row) * static_cast<size_t>(bm.width) + static_cast<size_t>(col)] / 255.0f;
            p.setCoverage(px, y, std::max(p.coverage(px, y), c));
        }
    }
}
}  // namespace

Sprite drawCompass() {
    ShapePainter p(kW, kH);
    for (int deg = 0; deg < 360; deg += 15) {
        float x = xOfHeading(static_cast<float>(deg));
        float top = deg % 90 == 0 ? 22.0f : deg % 45 == 0 ? 18.0f : 11.0f;
        float r = deg % 45 == 0 ? 2.0f : 1.5f;
        // Ticks at the seam are drawn on both ends so they do not lose half their width.
        for (float off : {0.0f, static_cast<float>(kW), -static_cast<float>(kW)})
            p.add([=](Vec2 q) { return sdf::segment(q, {x + off, 2.0f + r}, {x + off, top}, r); });
    }
    if (const Font* font = regularFont()) {
        const std::pair<char32_t, float> letters[] = {{U'N', 0}, {U'E', 90}, {U'S', 180}, {U'W', 270}};
        for (auto [cp, deg] : letters) letter(p, *font, cp, xOfHeading(deg), 30, 30.0f);
    }
    return {p.toTexture("sprite compass", TextureWrap::Repeat), 0};
}

}  // namespace dive

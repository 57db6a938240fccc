/*
 * Formats frame figures into three lines and appends them to a draw list as a dark panel with text
 * on top. The panel is sized from the same lines it shows, so it follows the widest one.
 * Coordinates are pixels with y up, which is why the layout starts at h and works downwards.
 */
#include "platform/ui/stats_overlay.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/ui/font_library.hpp"
#include "platform/ui/text_layout.hpp"

namespace dive {

namespace {

// A pattern with one placeholder ignores b. Results longer than 95 characters are cut off by the
// buffer size.
std::string format(const char* pattern, double a, double b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// Shortens from ten thousand upwards: 9999 stays \"9999\", 12345 becomes \"12k\", 1500000 becomes
// \"1.5M\" and 12000000 becomes \"12M\".
std::string count(double n) {
    if (n >= 10e6) return format("%.0fM", n / 1e6);
    if (n >= 1e6) return format("%.1fM", n / 1e6);
    if (n >= 10e3) return format("%.0fk", n / 1e3);
    return format("%.0f", n);
}

}  // namespace

std::vector<std::string> frameStatsLines(const FrameFigures& f) {
    return {format("%.1f fps", f.fps), format("frame %.1f ms median, %.1f ms 99th pct", f.medianMs, f.p99Ms),
            "draw calls " + count(f.drawCalls) + ", triangles " + count(f.triangles)};
}

void emitFrameStatsOverlay(UiDrawList& list, const FrameFigures& f, int w, int h) {
    const Font* font = regularFont();
    if (!font || w <= 0 || h <= 0) return;
    // Readable at 480 x 480 and at 4K alike: about 16 pixels at 720 lines, never below 12.
    const float size = std::max(12.0f, 16.0f * static_cast<float>(std::min(w, h * 16 / 9)) / 1280.0f);
    const float pad = size * 0.5f, lineHeight = size * 1.25f;
    const std::vector<std::string> lines = frameStatsLines(f);
    float width = 0;
    for (const auto& l : lines) width = std::max(width, measureText(*font, l, size, 0).x);
    const float top = static_cast<float>(h) - pad;
    // At 1280 x 720 the size is 16, pad 8 and lineHeight 20, so three lines give a height of 2 * 8
    // + 3 * 20 = 76, from y 636 to 712.
    const Rect2 panel{{pad, top - 2 * pad - lineHeight * static_cast<float>(lines.size())},
                      {std::min(static_cast<float>(w) - pad, pad * 3 + width), top}};
    // Pushed before the glyphs so that the text is drawn over it.
    list.quads.push_back(UiQuad{panel.min, panel.max, {0, 0}, {1, 1}, Color(0, 0, 0, 0.6f), nullptr, false});
    TextStyle st;
    st.font = font;
    st.size = size;
    // The panel can be narrower than the text on a small screen; wrapping there would run one line
    // into the next.
    st.wrap = false;
    st.align = TextAlign::UpperLeft;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float y = top - pad - lineHeight * static_cast<float>(i);
        const Rect2 at{{panel.min.x + pad, y - lineHeight}, {panel.max.x - pad, y}};
        const Color c = i == 0 ? Color(1.0f, 0.95f, 0.5f, 1) : Color::gray(0.92f);
        for (const TextGlyph& g : layoutText(lines[i], st, at, 1.0f).glyphs)
            list.quads.push_back(UiQuad{g.box.min, g.box.max, g.uvMin, g.uvMax, c, &font->atlas(), true});
    }
}

}  // namespace dive

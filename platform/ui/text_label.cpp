/*
 * Turns a string into glyph quads inside the element's rectangle, with an optional shadow and a
 * searched font size. Both emit and layout go through layoutIn, which keeps the last result with a
 * key of its inputs and rebuilds when one of them differs. Fields can therefore be changed
 * directly, with no notification. A reference returned by layout points at that cache, so the next
 * rebuild overwrites what it shows.
 */
#include "platform/ui/text_label.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/font_library.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

REEFDIVE_COMPONENT(TextLabel);

void TextLabel::visit(Fields& f) {
    f("text", text);
    visitGraphic(f);
    f("fontSize", fontSize);
    f.enumField("alignment", alignment, kTextAlignNames);
    f("wrap", wrap);
    f("bestFit", bestFit);
    f("minSize", minSize);
    f("maxSize", maxSize);
    f("lineSpacing", lineSpacing);
    f("bold", bold);
    f("shadowColor", shadowColor);
    f("shadowOffset", shadowOffset);
}

const Font* TextLabel::font() const { return bold ? boldFont() : regularFont(); }

const TextLayout& TextLabel::layout() const {
    UiPlacement p = placementOf(object());
    return layoutIn(p.local, p.space.scale.y);
}

Vec2 TextLabel::preferredSize() const {
    const Font* f = font();
    // Zero as the maximum width turns wrapping off; bestFit is ignored too.
    return f ? measureText(*f, text, static_cast<float>(fontSize), 0.0f, lineSpacing) : Vec2{};
}

const TextLayout& TextLabel::layoutIn(const Rect2& rect, float pixelsPerUnit) const {
    const Font* f = font();
    // Whatever affects the layout must be in the key, or a change to it would keep showing the old
    // result. Colours and the shadow offset are left out because emit applies them afterwards.
    Key k{text, fontSize, minSize, maxSize, alignment, wrap, bestFit, bold, lineSpacing, pixelsPerUnit, rect, f};
    if (cached_ && k == key_) return layout_;
    int size = fontSize;
    if (bestFit && f) {
        // The largest size that fits; text that fits nowhere gets the smallest.
        int lo = std::min(minSize, maxSize), hi = std::max(minSize, maxSize);
        size = std::max(lo, 1);
        // Width is checked even with wrapping on, as a single character can be wider than the
        // rectangle. The small slack absorbs rounding.
        auto fits = [&](int s) {
            Vec2 m = measureText(*f, text, static_cast<float>(s), wrap ? rect.width() : 0.0f, lineSpacing);
            return m.y <= rect.height() + 1e-3f && m.x <= rect.width() + 1e-3f;
        };
        // Binary search, which relies on text that fits at one size also fitting at smaller ones.
        // From 10 to 64 it tries 37; if that fits it tries 51, and if that does not, it goes on
        // within 38 to 50.
        int a = std::max(lo, 1), b = hi;
        while (a <= b) {
            int mid = (a + b) / 2;
            if (fits(mid)) {
                size = mid;
                a = mid + 1;
            } else {
                b = mid - 1;
            }
        }
    }
    TextStyle style;
    style.font = f;
    style.size = static_cast<float>(size);
    style.lineSpacing = lineSpacing;
    style.align = alignment;
    style.wrap = wrap;
    layout_ = layoutText(text, style, rect, pixelsPerUnit);
    resolvedSize_ = size;
    key_ = std::move(k);
    cached_ = true;
    return layout_;
}

void TextLabel::emit(const UiEmit& e) {
    const Font* f = font();
    if (!f || text.empty()) return;
    const TextLayout& l = layoutIn(e.placement.local, e.placement.space.scale.y);
    const Texture* atlas = &f->atlas();
    // The shadow goes first so the text covers it. Its alpha is multiplied by the label's, so both
    // fade together: 0.5 with a label at 0.8 gives 0.4.
    if (shadowColor.a > 0.0f) {
        // The offset is in canvas units, like everything else the label is authored in.
        Color sc = shadowColor.withAlpha(shadowColor.a * color.a);
        for (const TextGlyph& g : l.glyphs)
            e.quad({g.box.min + shadowOffset, g.box.max + shadowOffset}, sc, atlas, g.uvMin, g.uvMax, true);
    }
    for (const TextGlyph& g : l.glyphs) e.quad(g.box, color, atlas, g.uvMin, g.uvMax, true);
}

}  // namespace dive

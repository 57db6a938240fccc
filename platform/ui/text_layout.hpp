#pragma once
// Measuring, wrapping and placing text. Everything is in the caller's units: `size` is the em size in those units,
// and glyph boxes come out in the same units, relative to the rectangle the text is placed in.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.hpp"

namespace dive {

enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
inline constexpr const char* kTextAlignNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};

struct TextStyle {
    const Font* font = nullptr;
    float size = 32;
    float lineSpacing = 1;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;
};

// Lines as the wrapper breaks them: at explicit line breaks, and (when maxWidth > 0) before the word that would
// overflow; a word longer than a whole line is broken between characters. Spaces at a break are dropped.
std::vector<std::u32string> wrapText(const Font& font, std::u32string_view text, float size, float maxWidth);
// Width of one line without its trailing spaces, with kerning.
float lineWidth(const Font& font, std::u32string_view line, float size);
// The size of the text block: the widest line, and the lines' height from the first ascent to the last descent.
Vec2 measureText(const Font& font, std::string_view utf8, float size, float maxWidth, float lineSpacing = 1);

struct TextGlyph {
    char32_t cp = 0;
    Rect2 box;  // where to draw, in the caller's units
    Vec2 uvMin, uvMax;
    int line = 0;
};

struct TextLayout {
    std::vector<TextGlyph> glyphs;  // visible glyphs only
    std::vector<std::u32string> lines;
    std::vector<float> lineWidths;
    std::vector<float> baselines;  // y of each line's baseline
    Rect2 bounds;                  // the block as aligned in the rectangle
    float size = 0;
};

// Places text in `rect` (same units as style.size). `pixelsPerUnit` picks the baked size the glyphs come from.
TextLayout layoutText(std::string_view utf8, const TextStyle& style, const Rect2& rect, float pixelsPerUnit);

}  // namespace dive

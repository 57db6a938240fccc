/*
 * Breaks text into lines, measures the block and places glyph boxes in a rectangle with y up.
 * wrapText cleans up control characters, splits at line breaks and passes each paragraph to
 * wrapParagraph, which fills lines greedily. measureText and layoutText both build on it, so equal
 * inputs break at the same places in both. Font metrics are multiplied by size here, which puts
 * all results in the caller's units.
 */
#include "platform/ui/text_layout.hpp"

#include <cmath>

#include "platform/ui/utf8.hpp"

namespace dive {

namespace {

// Break opportunities; the no-break space is deliberately not one.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Tabs show as four spaces; other control characters (a stray '\r') show as nothing.
std::u32string normalize(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The '\\r' of a \"\\r\\n\" pair is dropped so that the pair makes one break; a '\\r' on
        // its own becomes a break.
        if (c == U'\r') {
            if (i + 1 < text.size() && text[i + 1] == U'\n') continue;
            out.push_back(U'\n');
        } else if (c == U'\t') {
            out.append(4, U' ');
        } else if (c == U'\n' || c >= 0x20) {
            out.push_back(c);
        }
    }
    return out;
}

float advance(const Font& f, std::u32string_view s, float size) {
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        w += f.advance(s[i]);
        // Kerning belongs to a pair, so nothing is added after the last character.
        if (i + 1 < s.size()) w += f.kerning(s[i], s[i + 1]);
    }
    return w * size;
}

std::u32string_view trimTrailing(std::u32string_view s) {
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

void wrapParagraph(const Font& font, std::u32string_view para, float size, float maxWidth,
                   std::vector<std::u32string>& out) {
    // No limit: the paragraph stays one line, and an empty one still counts as a line.
    if (maxWidth <= 0.0f) {
        out.emplace_back(para);
        return;
    }
    std::u32string line;
    size_t i = 0;
    while (i < para.size()) {
        // The next word with the spaces before it.
        size_t j = i;
        while (j < para.size() && isSpace(para[j])) ++j;
        size_t k = j;
        while (k < para.size() && !isSpace(para[k])) ++k;
        std::u32string_view spaces = para.substr(i, j - i), word = para.substr(j, k - j);
        i = k;
        // The joined line is measured afresh rather than adding widths, because kerning also
        // applies across the join.
        std::u32string candidate = line;
        candidate.append(spaces);
        candidate.append(word);
        // An empty word means only trailing spaces were left. They are kept without a check, since
        // widths ignore them.
        if (word.empty() || lineWidth(font, candidate, size) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        // Skipped while the line holds nothing but spaces, so an overlong first word does not
        // leave a blank line above it.
        if (!trimTrailing(line).empty()) out.emplace_back(trimTrailing(line));
        line.clear();
        if (lineWidth(font, word, size) <= maxWidth) {
            line = word;
            continue;
        }
        // A word longer than a whole line: break it between characters.
        for (char32_t c : word) {
            std::u32string next = line + c;
            // Testing for an empty line first puts at least one character on each line, even when
            // that character alone is wider than maxWidth.
            if (!line.empty() && lineWidth(font, next, size) > maxWidth) {
                out.push_back(line);
                next = std::u32string(1, c);
            }
            line = std::move(next);
        }
    }
    // The tail of a broken word is still in line here, as is the empty line of a blank paragraph,
    // which must keep its height.
    out.push_back(line);
}

}  // namespace

float lineWidth(const Font& font, std::u32string_view line, float size) {
    return advance(font, trimTrailing(line), size);
}

// Always returns at least one line: empty text gives one empty line, and \"a\\n\" gives \"a\" and
// an empty one.
std::vector<std::u32string> wrapText(const Font& font, std::u32string_view text, float size, float maxWidth) {
    std::u32string norm = normalize(text);
    std::vector<std::u32string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = norm.find(U'\n', start);
        // npos as a count means the rest of the string, so start must not be subtracted from it.
        std::u32string_view para = std::u32string_view(norm).substr(start, nl == std::u32string::npos ? nl : nl - start);
        wrapParagraph(font, para, size, maxWidth, lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

Vec2 measureText(const Font& font, std::string_view utf8, float size, float maxWidth, float lineSpacing) {
    std::u32string text = decodeUtf8(utf8);
    // Without this, the single empty line from wrapText would give empty text the height of a
    // line.
    if (text.empty()) return {0, 0};
    auto lines = wrapText(font, text, size, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, lineWidth(font, l, size));
    float n = static_cast<float>(lines.size());
    // Line spacing applies between baselines, not to the first line. With ascent 0.8, descent
    // -0.2, line height 1.2, size 10 and spacing 1, three lines take 10 + 2 * 12 = 34.
    float h = (font.ascent() - font.descent()) * size + (n - 1) * font.lineHeight() * size * lineSpacing;
    return {w, h};
}

TextLayout layoutText(std::string_view utf8, const TextStyle& style, const Rect2& rect, float pixelsPerUnit) {
    TextLayout out;
    out.size = style.size;
    const Font* font = style.font;
    // Written as a negation so that a NaN size is rejected too.
    if (!font || !(style.size > 0.0f)) return out;
    const Font& f = *font;
    float size = style.size;
    out.lines = wrapText(f, decodeUtf8(utf8), size, style.wrap ? rect.width() : 0.0f);
    if (out.lines.size() == 1 && out.lines[0].empty()) {
        out.lines.clear();
        return out;
    }

    float lineStep = f.lineHeight() * size * style.lineSpacing;
    float n = static_cast<float>(out.lines.size());
    float blockH = (f.ascent() - f.descent()) * size + (n - 1) * lineStep;
    // Depends on TextAlign listing three columns per row: MiddleRight is 5, so column 2 and row 1.
    // Reordering the enum would break this.
    int col = static_cast<int>(style.align) % 3, row = static_cast<int>(style.align) / 3;
    // The top of the block, which may lie outside the rectangle: a block that is too tall spills
    // downwards when upper, both ways when middle and upwards when lower.
    float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + blockH * 0.5f : rect.min.y + blockH;

    // Only selects which baked glyph to use; positions come from size. The absolute value allows
    // for a mirrored scale.
    float pixelSize = size * std::fabs(pixelsPerUnit);
    // Starts from the opposite edges so that the first line's own extent replaces both.
    float blockLeft = rect.max.x, blockRight = rect.min.x;
    for (size_t li = 0; li < out.lines.size(); ++li) {
        const std::u32string& line = out.lines[li];
        float width = lineWidth(f, line, size);
        float x = col == 0 ? rect.min.x : col == 1 ? rect.center().x - width * 0.5f : rect.max.x - width;
        float baseline = top - f.ascent() * size - static_cast<float>(li) * lineStep;
        out.lineWidths.push_back(width);
        out.baselines.push_back(baseline);
        blockLeft = std::min(blockLeft, x);
        blockRight = std::max(blockRight, x + width);
        float pen = x;
        for (size_t i = 0; i < line.size(); ++i) {
            char32_t c = line[i];
            const FontGlyph* g = f.glyph(c, pixelSize);
            // A missing glyph falls back to the replacement character, then to a question mark,
            // and is left out if neither exists.
            if (!g) {
                g = f.glyph(kReplacementChar, pixelSize);
                if (!g) g = f.glyph(U'?', pixelSize);
            }
            if (g && g->visible) {
                TextGlyph tg;
                tg.cp = c;
                tg.box = {{pen + g->box.min.x * size, baseline + g->box.min.y * size},
                          {pen + g->box.max.x * size, baseline + g->box.max.y * size}};
                tg.uvMin = g->uvMin;
                tg.uvMax = g->uvMax;
                tg.line = static_cast<int>(li);
                out.glyphs.push_back(tg);
            }
            // Advances by the original character even when a substitute is drawn, matching
            // lineWidth, so centred and right-aligned lines stay in place.
            pen += f.advance(c) * size;
            if (i + 1 < line.size()) pen += f.kerning(c, line[i + 1]) * size;
        }
    }
    out.bounds = {{blockLeft, top - blockH}, {blockRight, top}};
    return out;
}

}  // namespace dive

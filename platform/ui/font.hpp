#pragma once
// A TrueType face baked into one glyph atlas at a few pixel sizes (the UI picks the nearest one at or above the
// size it draws and scales it), covering Latin, Cyrillic (U+0400..U+04FF) and common punctuation. Metrics are per
// pixel of font size (one em), so layouts do not depend on which baked size is drawn.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/texture.hpp"
#include "platform/ui/rect2.hpp"

namespace dive {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontGlyph {
    Rect2 box;           // the bitmap relative to the pen on the baseline, per em, y up
    Vec2 uvMin, uvMax;   // in the atlas
    bool visible = false;  // false for blanks (space)
};

// A coverage bitmap of one character, rows top to bottom (for textures drawn at start-up).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the bitmap's top-left corner from the pen, y down
    std::vector<uint8_t> coverage;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and bakes a font file; throws FontError naming the path when it is missing or not a font.
    static std::shared_ptr<Font> load(const std::string& path, std::vector<float> bakedSizes = {18, 36, 72});

    const std::string& path() const;
    float ascent() const;   // above the baseline, per em
    float descent() const;  // below the baseline, negative
    float lineGap() const;
    float lineHeight() const { return ascent() - descent() + lineGap(); }

    bool hasGlyph(char32_t cp) const;  // the font file draws this character
    bool inAtlas(char32_t cp) const;   // and it was baked
    float advance(char32_t cp) const;  // per em; characters the font lacks measure as the replacement mark
    float kerning(char32_t left, char32_t right) const;
    // The baked glyph to draw at `pixelSize` pixels per em, or nullptr when the atlas lacks the character.
    const FontGlyph* glyph(char32_t cp, float pixelSize) const;
    // The baked size glyph() draws from at `pixelSize`.
    float bakedSizeFor(float pixelSize) const;
    const std::vector<float>& bakedSizes() const;

    const Texture& atlas() const;
    TexturePtr atlasTexture() const;
    GlyphBitmap rasterize(char32_t cp, float pixelSize) const;

    // The characters every atlas holds.
    static const std::vector<std::pair<char32_t, char32_t>>& bakedRanges();

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace dive

/*
 * Bakes a TrueType file into a single coverage atlas at several sizes, then answers glyph and
 * metric questions from it. load() reads the bytes, sets up stb_truetype and runs bake() before a
 * Font is made, so a failure throws and leaves no half-built object. From then on the atlas, slots
 * and glyph tables stay fixed. The metrics and kerning caches still fill inside const calls, so
 * those calls write shared state.
 */
#include "platform/ui/font.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/ui/utf8.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace dive {

// Both ends of a range are inclusive. Ranges must not overlap: bake() would pack a repeated
// character twice, and its slot would point at the later copy.
const std::vector<std::pair<char32_t, char32_t>>& Font::bakedRanges() {
    static const std::vector<std::pair<char32_t, char32_t>> ranges = {
        {0x0020, 0x007E},  // ASCII
        {0x00A0, 0x017F},  // Latin-1 and Latin Extended-A
        {0x0400, 0x04FF},  // Cyrillic
        {0x2010, 0x2027},  // dashes, quotes, bullet, ellipsis
        {0x2030, 0x203A},  // per mille, primes, single guillemets
        {0x20AC, 0x20AC},  // euro
        {0x2116, 0x2116},  // numero
        {0x2122, 0x2122},  // trade mark
        {0xFFFD, 0xFFFD},  // what broken text shows
    };
    return ranges;
}

struct Font::Impl {
    std::string path;
    // stb_truetype keeps a pointer into these bytes instead of copying them, so they must live as
    // long as info and not be resized after load().
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0;  // font units to pixels at a 1-pixel em
    float ascent = 0, descent = 0, lineGap = 0;
    // Ascending and not empty once load() is done; bakedSizeFor() depends on both.
    std::vector<float> sizes;
    TexturePtr atlas;
    std::unordered_map<char32_t, uint32_t> slots;  // baked characters -> index into glyphs[size]
    // Indexed first by position in sizes, then by slot, so one slot serves a character at all
    // sizes.
    std::vector<std::vector<FontGlyph>> glyphs;
    mutable std::unordered_map<char32_t, std::pair<int, float>> metrics;  // glyph index, advance
    mutable std::unordered_map<uint64_t, float> kerns;

    int glyphIndex(char32_t cp) const { return metricsOf(cp).first; }
    // Caches misses too: a character the font lacks is stored as glyph 0 with advance 0, so the
    // file is not searched again. The returned reference survives later insertions, as
    // unordered_map does not move its elements.
    const std::pair<int, float>& metricsOf(char32_t cp) const {
        auto it = metrics.find(cp);
        if (it != metrics.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        int adv = 0, lsb = 0;
        if (g != 0) stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
        return metrics.emplace(cp, std::make_pair(g, static_cast<float>(adv) * emScale)).first->second;
    }
    void bake();
};

namespace {

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FontError("font file not found or unreadable: " + path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) throw FontError("font file is empty: " + path);
    return bytes;
}

}  // namespace

// Gathers the characters the font has, packs all sizes together into the smallest atlas that holds
// them, then flips the image and converts the boxes to per-em units. Needs path, info and sizes to
// be set already.
void Font::Impl::bake() {
    const auto& ranges = bakedRanges();
    std::vector<char32_t> chars;
    for (auto [a, b] : ranges)
        for (char32_t c = a; c <= b; ++c)
            if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0) chars.push_back(c);
    for (uint32_t i = 0; i < chars.size(); ++i) slots[chars[i]] = i;
    std::vector<int> codepoints(chars.begin(), chars.end());

    const int kPadding = 2;
    const std::pair<int, int> kAtlasSizes[] = {{1024, 1024}, {2048, 1024}, {2048, 2048}, {4096, 2048}, {4096, 4096}};
    // The packer gets raw pointers into these inner vectors, so they are sized once here and not
    // resized while packing runs.
    std::vector<std::vector<stbtt_packedchar>> packed(sizes.size(), std::vector<stbtt_packedchar>(chars.size()));
    std::vector<unsigned char> bitmap;
    int W = 0, H = 0;
    bool done = false;
    // Tries the atlas sizes from small to large. Each attempt starts with a blank bitmap and a new
    // context, since positions from a smaller atlas are of no use in the next. W and H keep the
    // size that worked and are used below.
    for (auto [w, h] : kAtlasSizes) {
        W = w;
        H = h;
        bitmap.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
        stbtt_pack_context spc;
        if (!stbtt_PackBegin(&spc, bitmap.data(), W, H, 0, kPadding, nullptr)) throw FontError("cannot start packing " + path);
        std::vector<stbtt_pack_range> packRanges(sizes.size());
        std::vector<stbrp_rect> rects(sizes.size() * chars.size());
        // Sizes are gathered one at a time because gathering copies the context's current
        // oversampling into the range. Size s owns the block of rects starting at s *
        // chars.size().
        for (size_t s = 0; s < sizes.size(); ++s) {
            // Small text gains a lot from horizontal oversampling; large text does not need it.
            stbtt_PackSetOversampling(&spc, sizes[s] < 30.0f ? 2 : 1, 1);
            stbtt_pack_range& r = packRanges[s];
            r = stbtt_pack_range{};
            // STBTT_POINT_SIZE makes the size mean pixels per em, the same scale as emScale. A
            // plain number would mean the height from ascent to descent, and glyphs would not
            // match their advances.
            r.font_size = STBTT_POINT_SIZE(sizes[s]);
            r.array_of_unicode_codepoints = codepoints.data();
            r.num_chars = static_cast<int>(codepoints.size());
            r.chardata_for_range = packed[s].data();
            stbtt_PackFontRangesGatherRects(&spc, &info, &r, 1, rects.data() + s * chars.size());
        }
        stbtt_PackFontRangesPackRects(&spc, rects.data(), static_cast<int>(rects.size()));
        // Rectangles without area need no room, so they do not count as a failure to fit.
        bool fits = std::all_of(rects.begin(), rects.end(),
                                [](const stbrp_rect& r) { return r.was_packed || r.w == 0 || r.h == 0; });
        if (fits) stbtt_PackFontRangesRenderIntoRects(&spc, &info, packRanges.data(), static_cast<int>(packRanges.size()), rects.data());
        // Runs whether or not the glyphs fit, so the context's memory is released before the next
        // attempt.
        stbtt_PackEnd(&spc);
        if (fits) {
            done = true;
            break;
        }
    }
    if (!done) throw FontError("the glyphs of " + path + " do not fit a 4096x4096 atlas");

    // Textures keep their bottom row first; the packer writes top row first.
    // Coverage is all a glyph needs: one channel (red, what alphaTexture draws read), a quarter of the memory of
    // RGBA in the CPU copy and in the GPU's.
    atlas = std::make_shared<Texture>(W, H, "font atlas " + path, TextureFormat::R8);
    atlas->wrap = TextureWrap::Clamp;
    atlas->mipmaps = false;  // glyphs sit close together; mip levels would bleed neighbours into each other
    uint8_t* px = atlas->pixels();
    // Atlas row y takes bitmap row H - 1 - y: at a height of 1024, row 0 comes from row 1023.
    for (int y = 0; y < H; ++y)
        std::copy_n(&bitmap[static_cast<size_t>(H - 1 - y) * static_cast<size_t>(W)], W,
                    px + static_cast<size_t>(y) * static_cast<size_t>(W));
    atlas->markChanged();

    glyphs.assign(sizes.size(), std::vector<FontGlyph>(chars.size()));
    float fw = static_cast<float>(W), fh = static_cast<float>(H);
    for (size_t s = 0; s < sizes.size(); ++s) {
        float inv = 1.0f / sizes[s];
        for (size_t i = 0; i < chars.size(); ++i) {
            const stbtt_packedchar& pc = packed[s][i];
            FontGlyph& g = glyphs[s][i];
            g.visible = pc.x1 > pc.x0 && pc.y1 > pc.y0;
            // The packer's offsets go down from the baseline, so y is negated and its two ends
            // swap. At 36 px, yoff -27 and yoff2 9 become a box from -0.25 to 0.75 em.
            g.box = {{pc.xoff * inv, -pc.yoff2 * inv}, {pc.xoff2 * inv, -pc.yoff * inv}};
            // Follows the row flip above: at a height of 1024, a glyph in bitmap rows 10 to 40
            // gets v from 984/1024 to 1014/1024.
            g.uvMin = {pc.x0 / fw, (fh - pc.y1) / fh};
            g.uvMax = {pc.x1 / fw, (fh - pc.y0) / fh};
        }
    }
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header just
// declares the name.
Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path, std::vector<float> bakedSizes) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->data = readFile(path);
    // Index 0 is the first face of a font collection, or the face of a plain font file; a negative
    // result means the data is neither.
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset))
        throw FontError("not a TrueType font: " + path);
    // Must come before the metrics below and before bake(), since cached advances and kerning are
    // multiplied by it.
    impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&impl->info, &a, &d, &g);
    impl->ascent = static_cast<float>(a) * impl->emScale;
    impl->descent = static_cast<float>(d) * impl->emScale;
    impl->lineGap = static_cast<float>(g) * impl->emScale;
    std::sort(bakedSizes.begin(), bakedSizes.end());
    // Drops sizes under 4 px: {36, 2, 18} leaves {18, 36}.
    bakedSizes.erase(std::remove_if(bakedSizes.begin(), bakedSizes.end(), [](float s) { return !(s >= 4.0f); }),
                     bakedSizes.end());
    if (bakedSizes.empty()) throw FontError("no usable baked sizes (4 px or more) for " + path);
    impl->sizes = std::move(bakedSizes);
    impl->bake();
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

const std::string& Font::path() const { return impl_->path; }
float Font::ascent() const { return impl_->ascent; }
float Font::descent() const { return impl_->descent; }
float Font::lineGap() const { return impl_->lineGap; }
const std::vector<float>& Font::bakedSizes() const { return impl_->sizes; }
const Texture& Font::atlas() const { return *impl_->atlas; }
TexturePtr Font::atlasTexture() const { return impl_->atlas; }

bool Font::hasGlyph(char32_t cp) const { return impl_->glyphIndex(cp) != 0; }
bool Font::inAtlas(char32_t cp) const { return impl_->slots.count(cp) != 0; }

// If the font lacks the replacement mark as well, the result is 0.
float Font::advance(char32_t cp) const {
    const auto& m = impl_->metricsOf(cp);
    if (m.first == 0 && cp != kReplacementChar) return impl_->metricsOf(kReplacementChar).second;
    return m.second;
}

float Font::kerning(char32_t left, char32_t right) const {
    // The left character fills the high 32 bits and the right one the low 32, so "AV" and "VA" are
    // separate entries.
    uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    auto it = impl_->kerns.find(key);
    if (it != impl_->kerns.end()) return it->second;
    int a = impl_->glyphIndex(left), b = impl_->glyphIndex(right);
    // A pair with a glyph missing gets 0, and that is cached as well.
    float k = (a && b) ? static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a, b)) * impl_->emScale : 0.0f;
    impl_->kerns.emplace(key, k);
    return k;
}

float Font::bakedSizeFor(float pixelSize) const {
    for (float s : impl_->sizes)
        if (s >= pixelSize * 0.95f) return s;  // a hair smaller is sharper than half the size larger
    return impl_->sizes.back();
}

const FontGlyph* Font::glyph(char32_t cp, float pixelSize) const {
    auto it = impl_->slots.find(cp);
    if (it == impl_->slots.end()) return nullptr;
    float want = bakedSizeFor(pixelSize);
    // Comparing floats exactly works because want was copied out of this same vector.
    size_t s = static_cast<size_t>(std::find(impl_->sizes.begin(), impl_->sizes.end(), want) - impl_->sizes.begin());
    // Points into the font's own table, so it is valid as long as the font is.
    return &impl_->glyphs[s][it->second];
}

// Draws from the outline at the exact size and leaves the atlas alone, so it also serves sizes and
// characters that were not baked. A missing glyph, a size of zero or less and a blank such as the
// space all give an empty bitmap, so callers check coverage before drawing.
GlyphBitmap Font::rasterize(char32_t cp, float pixelSize) const {
    GlyphBitmap bm;
    int g = impl_->glyphIndex(cp);
    if (g == 0 || !(pixelSize > 0.0f)) return bm;
    float scale = impl_->emScale * pixelSize;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&impl_->info, g, scale, scale, &x0, &y0, &x1, &y1);
    bm.width = x1 - x0;
    bm.height = y1 - y0;
    bm.left = x0;
    // Negative above the baseline: a top of -20 puts the first row 20 pixels over it.
    bm.top = y0;
    if (bm.width <= 0 || bm.height <= 0) return GlyphBitmap{};
    bm.coverage.assign(static_cast<size_t>(bm.width) * static_cast<size_t>(bm.height), 0);
    stbtt_MakeGlyphBitmap(&impl_->info, bm.coverage.data(), bm.width, bm.height, bm.width, scale, scale, g);
    return bm;
}

}  // namespace dive

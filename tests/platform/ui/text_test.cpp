// Text: UTF-8 decoding, the glyph atlas (Cyrillic included), measuring, wrapping, alignment and best fit.
#include <cstdio>
#include <fstream>

#include "platform/ui/font_library.hpp"
#include "platform/ui/text_layout.hpp"
#include "platform/ui/utf8.hpp"
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

// Takes text from raw bytes to drawn quads and checks each stage: decoding, the glyph atlas,
// measuring, wrapping, aligned layout and the label component. Most tests share one font that the
// fixture fetches before each body; tests of wrapping and best fit use the measuring functions as
// their yardstick, so an error in measuring can surface there too. The last two tests cover fonts
// that cannot be loaded, first by loading a font directly, then through a whole UI. That last one
// changes the process-wide font directory and log sink and has to put both back.
TEST(Utf8, DecodesGoodTextAndMarksBrokenSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string want;
    };
    // A broken sequence yields one U+FFFD however many bytes it spans, and decoding resumes at the
    // first byte that is not part of it: E2 82 followed by "A" gives one mark and keeps the "A".
    // Literals such as "\x82" "A" are split because a hex escape would otherwise take in the
    // following hex digits.
    const Case cases[] = {
        {"ascii", "Dive", U"Dive"},
        {"cyrillic", "Погружение", U"Погружение"},
        {"euro_three_bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four_bytes", "\xF0\x9F\x90\xA0", U"\U0001F420"},
        {"truncated_at_end", "ok\xC3", U"ok\uFFFD"},
        {"truncated_before_ascii", "\xE2\x82" "A", U"\uFFFDA"},
        {"stray_continuation", "\x80" "abc", U"\uFFFDabc"},
        {"overlong_slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond_unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid_lead", "\xFF" "x", U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.want) << c.name;
    }
    // Mixes one-, two- and three-byte characters: ASCII, Cyrillic and the long dash.
    EXPECT_EQ(encodeUtf8(U"Глубина 12 m — ок"), std::string("Глубина 12 m — ок"));
}

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        font = regularFont();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can
        // dereference font without checking it.
        ASSERT_NE(font, nullptr) << fontLoadError();
    }
    // Coverage the atlas holds inside a glyph's window.
    float inkOf(const FontGlyph& g) const {
        // Texture coordinates are fractions of the atlas, so multiplying by its size gives pixels.
        // The far edges are excluded, and coverage is read from the red channel.
        const Texture& t = font->atlas();
        int x0 = static_cast<int>(g.uvMin.x * t.width()), x1 = static_cast<int>(g.uvMax.x * t.width());
        int y0 = static_cast<int>(g.uvMin.y * t.height()), y1 = static_cast<int>(g.uvMax.y * t.height());
        float sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += t.pixel(x, y).r;
        return sum;
    }
    const Font* font = nullptr;
};

TEST_F(TextTest, TheAtlasHoldsLatinCyrillicAndPunctuation) {
    const std::u32string chars = U"AZaz09éßŁ ЀЁАЯаяЖжЩщЮюёЂђЄєІіЇїҐґӀӿ—–…«»„“”№€?\uFFFD";
    for (char32_t c : chars) {
        EXPECT_TRUE(font->inAtlas(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
        // Each baked size has its own picture of the character, so one that is missing or blank at
        // a single size is caught here.
        for (float size : font->bakedSizes()) {
            const FontGlyph* g = font->glyph(c, size);
            ASSERT_NE(g, nullptr);
            // A space has a glyph but no ink, so it leaves the loop before the visibility and
            // coverage checks.
            if (c == U' ') {
                EXPECT_FALSE(g->visible);
                continue;
            }
            EXPECT_TRUE(g->visible);
            EXPECT_GT(inkOf(*g), 0.0f) << "U+" << std::hex << static_cast<uint32_t>(c) << " at " << size;
        }
    }
    EXPECT_FALSE(font->inAtlas(U'\U0001F420'));
    // Glyph shapes sit upright on the baseline: "A" rises above it, "у" reaches below.
    const FontGlyph* a = font->glyph(U'A', 36);
    // This is the Cyrillic letter, not a Latin "y".
    const FontGlyph* u = font->glyph(U'у', 36);
    EXPECT_GT(a->box.max.y, 0.6f);
    EXPECT_GE(a->box.min.y, -0.05f);
    EXPECT_LT(u->box.min.y, -0.1f);
    // inkOf() relies on this order: with the two swapped its loops would not run and every sum
    // would be 0.
    EXPECT_LT(a->uvMin.y, a->uvMax.y);
}

TEST_F(TextTest, BakedSizesArePickedAtOrAboveTheDrawnSize) {
    EXPECT_EQ(font->bakedSizeFor(10), 18.0f);
    EXPECT_EQ(font->bakedSizeFor(18), 18.0f);
    EXPECT_EQ(font->bakedSizeFor(30), 36.0f);
    // No baked size reaches 500, so the largest one is used.
    EXPECT_EQ(font->bakedSizeFor(500), 72.0f);
}

TEST_F(TextTest, MeasuringScalesWithSizeAndCountsLines) {
    Vec2 one = measureText(*font, "Treasure", 32, 0);
    Vec2 two = measureText(*font, "Treasure", 64, 0);
    EXPECT_GT(one.x, 32.0f * 3);
    EXPECT_NEAR(two.x, one.x * 2, 1e-3f);
    EXPECT_NEAR(one.y, (font->ascent() - font->descent()) * 32, 1e-3f);
    Vec2 lines = measureText(*font, "Treasure\nchest", 32, 0);
    // A second line adds one lineHeight(), not another ascent-to-descent height.
    EXPECT_NEAR(lines.y, one.y + font->lineHeight() * 32, 1e-3f);
    EXPECT_NEAR(measureText(*font, "Treasure   ", 32, 0).x, one.x, 1e-3f);  // trailing blanks take no room
    EXPECT_EQ(measureText(*font, "", 32, 0), (Vec2{0, 0}));
    // Kerning pulls "AV" closer than its two letters' advances.
    EXPECT_LT(font->kerning(U'A', U'V'), 0.0f);
    // Advances are per unit of font size, hence the factor 32.
    EXPECT_LT(measureText(*font, "AV", 32, 0).x, (font->advance(U'A') + font->advance(U'V')) * 32);
}

TEST_F(TextTest, WrappingBreaksBetweenWordsAndInsideOverlongOnes) {
    const std::u32string text = U"Сундуков осталось найти: три. Find the rest before the air runs out";
    for (float width : {200.0f, 420.0f, 900.0f}) {
        auto lines = wrapText(*font, text, 32, width);
        std::u32string joined;
        for (auto& l : lines) {
            EXPECT_LE(lineWidth(*font, l, 32), width + 1e-3f);
            ASSERT_FALSE(l.empty());
            EXPECT_NE(l.front(), U' ');
            // Trailing blanks are cut and one space is put back per break. This can rebuild the
            // text only because its words are separated by single spaces.
            joined += (joined.empty() ? U"" : U" ") + std::u32string(l.substr(0, l.find_last_not_of(U' ') + 1));
        }
        EXPECT_EQ(joined, text) << "width " << width;  // only the spaces at the breaks are gone
    }
    // A word wider than the line is cut between letters; nothing is lost.
    auto pieces = wrapText(*font, U"Дыхательныйаппарат", 32, 120);
    ASSERT_GT(pieces.size(), 1u);
    std::u32string whole;
    for (auto& p : pieces) {
        EXPECT_LE(lineWidth(*font, p, 32), 120.0f);
        // Joined without a separator, so an inserted hyphen or a dropped letter would show.
        whole += p;
    }
    EXPECT_EQ(whole, U"Дыхательныйаппарат");
    // Explicit breaks always break; no wrapping width keeps a line whole.
    EXPECT_EQ(wrapText(*font, U"one\ntwo\r\nthree", 32, 0).size(), 3u);
    EXPECT_EQ(wrapText(*font, text, 32, 0).size(), 1u);
}

TEST_F(TextTest, NineAlignmentsPlaceTheBlockInItsRectangle) {
    const Rect2 rect{{100, 100}, {700, 400}};
    TextStyle style;
    style.font = font;
    style.size = 40;
    for (int i = 0; i < 9; ++i) {
        style.align = static_cast<TextAlign>(i);
        TextLayout l = layoutText("Глубина 12 m", style, rect, 1.0f);
        ASSERT_EQ(l.lines.size(), 1u);
        // Relies on TextAlign running left, centre, right within top, middle, bottom: i = 5 gives
        // column 2, row 1, so the right edges and the vertical centres must meet. The y axis
        // points up, so the top row compares max.y.
        int col = i % 3, row = i / 3;
        float x = col == 0 ? l.bounds.min.x - rect.min.x
                  : col == 1 ? l.bounds.center().x - rect.center().x
                             : l.bounds.max.x - rect.max.x;
        float y = row == 0 ? l.bounds.max.y - rect.max.y
                  : row == 1 ? l.bounds.center().y - rect.center().y
                             : l.bounds.min.y - rect.min.y;
        EXPECT_NEAR(x, 0.0f, 1e-3f) << kTextAlignNames[i];
        EXPECT_NEAR(y, 0.0f, 1e-3f) << kTextAlignNames[i];
        for (const TextGlyph& g : l.glyphs) {
            EXPECT_GE(g.box.min.x, rect.min.x - 4);
            EXPECT_LE(g.box.max.x, rect.max.x + 4);
        }
    }
}

TEST_F(TextTest, ALabelDrawsItsGlyphsFromTheAtlas) {
    SceneObject* canvas = makeCanvas();
    canvas->addComponent<UiGroup>()->setAlpha(0.5f);
    auto* label = makeRect(canvas, "Label", {0.5f, 0.5f}, {0, 0}, {600, 100})->addComponent<TextLabel>();
    label->text = "Да, да!";
    label->color = Color(1, 0.5f, 0, 0.8f);
    label->alignment = TextAlign::MiddleCenter;
    frame();
    // Held by reference and read again after the second frame(), so drawn() has to keep returning
    // the same object.
    const auto& q = drawn().quads;
    ASSERT_EQ(q.size(), 6u);  // blanks draw nothing
    Rect2 area = label->getComponent<UiRect>()->worldRect();
    for (const UiQuad& g : q) {
        EXPECT_EQ(g.texture, &font->atlas());
        EXPECT_TRUE(g.alphaTexture);
        // The label's alpha 0.8 times the group's 0.5.
        EXPECT_FLOAT_EQ(g.color.a, 0.4f);
        EXPECT_TRUE(area.contains(g.min) && area.contains(g.max));
    }
    // A drop shadow draws every glyph twice, shadows first.
    label->shadowColor = Color(0, 0, 0, 0.5f);
    frame();
    ASSERT_EQ(q.size(), 12u);
    EXPECT_FLOAT_EQ(q[0].color.r, 0.0f);
    // Quads 0 to 5 are the shadows and 6 to 11 the text, so 0 and 6 belong to the same letter; the
    // shadow lies 2 to the right.
    EXPECT_FLOAT_EQ(q[0].min.x, q[6].min.x + 2);
}

TEST_F(TextTest, CharactersTheFontLacksShowTheReplacementMark) {
    TextStyle style;
    style.font = font;
    TextLayout l = layoutText("\xF0\x9F\x90\xA0", style, {{0, 0}, {500, 100}}, 1.0f);
    ASSERT_EQ(l.glyphs.size(), 1u);
    // Equal atlas corners mean the same picture. The style keeps its default size, which has to
    // pick the same baked size as 32 does.
    EXPECT_EQ(l.glyphs[0].uvMin, font->glyph(kReplacementChar, 32)->uvMin);
}

TEST_F(TextTest, BestFitShrinksLongTextIntoItsBox) {
    SceneObject* canvas = makeCanvas();
    auto* label = makeRect(canvas, "Label", {0.5f, 0.5f}, {0, 0}, {500, 120})->addComponent<TextLabel>();
    label->bestFit = true;
    label->minSize = 12;
    label->maxSize = 60;
    label->text = "OK";
    EXPECT_EQ(label->resolvedFontSize(), 60);
    label->text = "Вы нашли сундук! Осталось найти ещё несколько сундуков на дне.";
    int fitted = label->resolvedFontSize();
    EXPECT_LT(fitted, 60);
    EXPECT_GE(fitted, 12);
    EXPECT_LE(measureText(*font, label->text, static_cast<float>(fitted), 500).y, 120.0f);
    // One size larger no longer fits, so the result is the largest whole size that does, not just
    // one that fits.
    EXPECT_GT(measureText(*font, label->text, static_cast<float>(fitted + 1), 500).y, 120.0f);
    // The preferred size ignores best fit and the box: it is the unwrapped text at size 32.
    EXPECT_NEAR(label->preferredSize().x, measureText(*font, label->text, 32, 0).x, 1e-3f);
}

TEST(FontFiles, AMissingOrBrokenFontNamesThePath) {
    try {
        Font::load("/nonexistent/fonts/NoSuchFont.ttf");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/NoSuchFont.ttf"), std::string::npos) << e.what();
    }
    std::string junk = std::string(REEFDIVE_BINARY_DIR) + "/not_a_font.ttf";
    // The temporary stream closes at the end of this statement, so the words are on disk before
    // load() opens the file.
    std::ofstream(junk) << "this is not a font file at all, just words";
    try {
        Font::load(junk);
        ADD_FAILURE() << "loaded junk";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find(junk), std::string::npos) << e.what();
    }
    std::remove(junk.c_str());
}

TEST_F(UiTest, WithoutItsFontTheUiStillWorksAndSaysWhy) {
    std::string saved = fontDirectory();
    std::vector<std::string> errors;
    // Only errors are collected, so messages of other levels cannot upset the count below.
    auto old = setLogSink([&](LogLevel level, std::string_view t) {
        if (level == LogLevel::Error) errors.emplace_back(t);
    });
    setFontDirectory("/nonexistent/fonts");
    SceneObject* canvas = makeCanvas();
    int clicks = 0;
    SceneObject* button = makeButton(canvas, "Button", {0, 0}, {300, 100}, &clicks);
    auto* label = createObject("Label", button)->addComponent<TextLabel>();
    label->text = "Dive";
    frame();
    EXPECT_EQ(label->font(), nullptr);
    EXPECT_EQ(drawn().quads.size(), 1u);  // the button's image only
    click({960, 540});
    EXPECT_EQ(clicks, 1);
    setFontDirectory(saved);
    // Both globals are restored before the ASSERT, which may leave the test early; the sink holds
    // a reference to the local errors.
    setLogSink(old);
    ASSERT_EQ(errors.size(), 1u);  // once, not every frame
    EXPECT_NE(errors[0].find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos) << errors[0];
    // The same label finds its font once the directory is back, so an earlier failure must not
    // stick.
    EXPECT_NE(label->font(), nullptr);
}

}  // namespace
}  // namespace dive::test

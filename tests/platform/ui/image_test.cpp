// What images put in the draw list: the raw image's texture window, sliced panels, aspect fitting, sprites, and
// the order canvases and hierarchies draw in.
#include "platform/ui/raw_image.hpp"
#include "platform/ui/sprites.hpp"
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

TEST_F(UiTest, ARawImageShowsItsTextureWindow) {
    SceneObject* canvas = makeCanvas();
    auto* strip = makeRect(canvas, "Compass", {0.5f, 1}, {0, -60}, {800, 60})->addComponent<RawImage>();
    strip->sprite = SpriteShape::Compass;
    // A yaw of 90 degrees starts the window a quarter of the way in; past 1 the strip repeats.
    for (UvRect w : {UvRect{0, 0, 1, 1}, UvRect{0.25f, 0, 1, 1}, UvRect{0.9f, 0, 1, 1}, UvRect{0.1f, 0.2f, 0.5f, 0.5f}}) {
        strip->uvRect = w;
        frame();
        ASSERT_EQ(drawn().quads.size(), 1u);
        const UiQuad& q = drawn().quads[0];
        EXPECT_EQ(q.uvMin, (Vec2{w.x, w.y}));
        EXPECT_EQ(q.uvMax, (Vec2{w.x + w.width, w.y + w.height}));
        EXPECT_EQ(q.texture, getSprite(SpriteShape::Compass).texture.get());
        EXPECT_TRUE(RectNear({q.min, q.max}, {{560, 990}, {1360, 1050}}));
    }
    EXPECT_EQ(getSprite(SpriteShape::Compass).texture->wrap, TextureWrap::Repeat);

    // A texture made by code wins over the sprite.
    auto own = std::make_shared<Texture>(4, 4, "test");
    strip->texture = own;
    frame();
    EXPECT_EQ(drawn().quads[0].texture, own.get());
}

TEST_F(UiTest, TheCompassStripHasItsNorthMarkWhereTheWindowMathPutsIt) {
    // Heading h sits at u = h / 360 + 0.5: north in the middle of the strip, south at its seam.
    const Texture& t = *getSprite(SpriteShape::Compass).texture;
    auto tickAt = [&](float u) {
        int x = static_cast<int>(u * static_cast<float>(t.width()));
        float sum = 0;
        for (int dx = -2; dx <= 2; ++dx) sum += t.pixel((x + dx + t.width()) % t.width(), 12).a;
        return sum;
    };
    EXPECT_GT(tickAt(0.5f), 1.0f);                     // north, a long tick
    EXPECT_GT(tickAt(0.75f), 1.0f);                    // east
    EXPECT_NEAR(tickAt(0.5f + 7.5f / 360.0f), 0.0f, 0.05f);  // between ticks
}

TEST_F(UiTest, SlicedPanelsKeepTheirCornersAndPlainImagesFillTheirRect) {
    SceneObject* canvas = makeCanvas();
    auto* panel = makeRect(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {800, 300})->addComponent<UiImage>();
    panel->sprite = SpriteShape::Rounded;
    frame();
    const Sprite& rounded = getSprite(SpriteShape::Rounded);
    ASSERT_EQ(drawn().quads.size(), 9u);
    const UiQuad& corner = drawn().quads[0];  // bottom left
    EXPECT_TRUE(RectNear({corner.min, corner.max}, {{560, 390}, {560 + rounded.border, 390 + rounded.border}}));
    EXPECT_EQ(corner.uvMin, (Vec2{0, 0}));
    EXPECT_NEAR(corner.uvMax.x, rounded.border / static_cast<float>(rounded.texture->width()), 1e-6f);

    panel->sliced = false;
    frame();
    ASSERT_EQ(drawn().quads.size(), 1u);

    // Without a picture an image is a rectangle of its colour.
    panel->sprite = SpriteShape::None;
    panel->color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    frame();
    ASSERT_EQ(drawn().quads.size(), 1u);
    EXPECT_EQ(drawn().quads[0].texture, nullptr);
    EXPECT_EQ(drawn().quads[0].color, panel->color);
    EXPECT_TRUE(RectNear({drawn().quads[0].min, drawn().quads[0].max}, {{560, 390}, {1360, 690}}));

    // preserveAspect fits a square icon into a wide box, centred.
    panel->sprite = SpriteShape::Padlock;
    panel->preserveAspect = true;
    frame();
    EXPECT_TRUE(RectNear({drawn().quads[0].min, drawn().quads[0].max}, {{810, 390}, {1110, 690}}));
}

TEST_F(UiTest, EveryBuiltInSpriteIsDrawn) {
    for (size_t i = 1; i < static_cast<size_t>(SpriteShape::Count); ++i) {
        const Sprite& s = getSprite(static_cast<SpriteShape>(i));
        ASSERT_TRUE(s.texture) << kSpriteNames[i];
        float ink = 0, total = 0;
        for (int y = 0; y < s.texture->height(); ++y)
            for (int x = 0; x < s.texture->width(); ++x) {
                ink += s.texture->pixel(x, y).a;
                total += 1;
            }
        // Real shapes: something drawn, and not just a filled square.
        EXPECT_GT(ink / total, 0.02f) << kSpriteNames[i];
        EXPECT_LT(ink / total, 0.95f) << kSpriteNames[i];
    }
    EXPECT_FALSE(getSprite(SpriteShape::None).texture);
    // The padlock's keyhole is cut out of its body; the shackle is open in the middle.
    const Texture& lock = *getSprite(SpriteShape::Padlock).texture;
    EXPECT_LT(lock.pixel(64, 44).a, 0.1f);
    EXPECT_GT(lock.pixel(30, 30).a, 0.9f);
    EXPECT_LT(lock.pixel(64, 80).a, 0.1f);
}

TEST_F(UiTest, CanvasesDrawBySortOrderThenHierarchy) {
    SceneObject* top = makeCanvas("Top", 1);
    SceneObject* bottom = makeCanvas("Bottom", 0);
    auto add = [](SceneObject* parent, const char* name, float tag) {
        auto* img = makeRect(parent, name, {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<UiImage>();
        img->color = Color(tag, 0, 0, 1);
        return img->objectPtr();
    };
    add(top, "T1", 0.5f);
    SceneObject* b1 = add(bottom, "B1", 0.1f);
    add(b1, "B1child", 0.2f);
    add(bottom, "B2", 0.3f);
    SceneObject* hidden = add(bottom, "Hidden", 0.9f);
    hidden->setActive(false);
    frame();
    std::vector<float> order;
    for (auto& q : drawn().quads) order.push_back(q.color.r);
    EXPECT_EQ(order, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f}));

    // A disabled canvas draws nothing.
    top->getComponent<Canvas>()->setEnabled(false);
    frame();
    EXPECT_EQ(drawn().quads.size(), 3u);
}

}  // namespace
}  // namespace dive::test

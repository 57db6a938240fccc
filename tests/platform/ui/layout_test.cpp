// Layout of anchored elements under a scaled canvas, for desktop- and phone-shaped windows.
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

struct WindowCase {
    const char* name;
    int width, height;
    float match;
    float scale;
    Rect2 corner;    // 200 x 100, pinned 40 units from the top-right corner
    Rect2 centered;  // 300 x 200 at the centre, moved (100, -50)
    Rect2 stretched; // fills the canvas less 50 units on each side
};

class CanvasLayout : public UiTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CanvasLayout, AnchorsAndPivotsLandWhereTheLayoutSays) {
    const WindowCase& c = GetParam();
    setScreen(c.width, c.height);
    SceneObject* canvas = makeCanvas("Canvas", 0, c.match);
    auto* corner = makeRect(canvas, "Corner", {1, 1}, {-40, -40}, {200, 100}, {1, 1})->getComponent<UiRect>();
    auto* centered = makeRect(canvas, "Centered", {0.5f, 0.5f}, {100, -50}, {300, 200})->getComponent<UiRect>();
    SceneObject* stretchObj = createObject("Stretched", canvas);
    auto* stretched = stretchObj->addComponent<UiRect>();
    stretched->anchorBottomLeft = {0, 0};
    stretched->anchorTopRight = {1, 1};
    stretched->sizeBeyondAnchors = {-100, -100};
    frame();

    EXPECT_NEAR(canvas->getComponent<Canvas>()->scale(), c.scale, 1e-4f);
    EXPECT_TRUE(RectNear(corner->worldRect(), c.corner));
    EXPECT_TRUE(RectNear(centered->worldRect(), c.centered));
    EXPECT_TRUE(RectNear(stretched->worldRect(), c.stretched));
    // The stretched element's size follows the window; its sizeBeyondAnchors does not change.
    Vec2 canvasUnits{static_cast<float>(c.width) / c.scale, static_cast<float>(c.height) / c.scale};
    EXPECT_NEAR(stretched->size().x, canvasUnits.x - 100, 0.01f);
    EXPECT_NEAR(stretched->size().y, canvasUnits.y - 100, 0.01f);
}

// Scale with screen size blends log2(w / 1920) and log2(h / 1080) by the match factor.
INSTANTIATE_TEST_SUITE_P(
    Windows, CanvasLayout,
    ::testing::Values(
        WindowCase{"desktop_reference", 1920, 1080, 0.5f, 1.0f, {{1680, 940}, {1880, 1040}}, {{910, 390}, {1210, 590}},
                   {{50, 50}, {1870, 1030}}},
        WindowCase{"desktop_half", 960, 540, 0.5f, 0.5f, {{840, 470}, {940, 520}}, {{455, 195}, {605, 295}},
                   {{25, 25}, {935, 515}}},
        // A wide phone held sideways, matching height: the canvas gets wider, the corner element keeps its size.
        WindowCase{"phone_match_height", 2400, 1080, 1.0f, 1.0f, {{2160, 940}, {2360, 1040}},
                   {{1150, 390}, {1450, 590}}, {{50, 50}, {2350, 1030}}},
        // Matching width on the same phone: everything grows by 2400 / 1920.
        WindowCase{"phone_match_width", 2400, 1080, 0.0f, 1.25f, {{2100, 905}, {2350, 1030}},
                   {{1137.5f, 352.5f}, {1512.5f, 602.5f}}, {{62.5f, 62.5f}, {2337.5f, 1017.5f}}},
        // Matching evenly: scale sqrt(1.25 * 1) on the same phone.
        WindowCase{"phone_match_even", 2400, 1080, 0.5f, 1.118034f,
                   {{2400 - 1.118034f * 240, 1080 - 1.118034f * 140}, {2400 - 1.118034f * 40, 1080 - 1.118034f * 40}},
                   {{1200 + 1.118034f * -50, 540 + 1.118034f * -150}, {1200 + 1.118034f * 250, 540 + 1.118034f * 50}},
                   {{1.118034f * 50, 1.118034f * 50}, {2400 - 1.118034f * 50, 1080 - 1.118034f * 50}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A fit size shrinks the blended scale only where the window cannot hold it: then the fit rectangle, centred, lies
// wholly on screen.
TEST_F(UiTest, CanvasFitSizeKeepsItsRectangleOnScreen) {
    struct Case {
        int w, h;
        float scale;
    };
    const Case cases[] = {
        {1920, 1080, 1.0f},                // room to spare: the blended scale
        {2560, 1440, 1440.0f / 1080},      // bigger window, same shape
        {1280, 400, 400.0f / 1080},        // letterbox: the height limits
        {500, 780, 500.0f / 1400},         // tall phone: the width limits
        {480, 480, std::sqrt(0.25f * 480.0f / 1080)},  // the blend already fits
        {1080, 2340, 1080.0f / 1400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        setScreen(c.w, c.h);
        SceneObject* canvas = makeCanvas();
        canvas->getComponent<Canvas>()->fitSize = {1400, 1080};
        auto* box = makeRect(canvas, "Box", {0.5f, 0.5f}, {0, 0}, {1400, 1080})->getComponent<UiRect>();
        frame();
        EXPECT_NEAR(canvas->getComponent<Canvas>()->scale(), c.scale, 1e-4f);
        const Rect2 r = box->worldRect();
        EXPECT_GE(r.min.x, -0.01f);
        EXPECT_GE(r.min.y, -0.01f);
        EXPECT_LE(r.max.x, c.w + 0.01f);
        EXPECT_LE(r.max.y, c.h + 0.01f);
    }
}

TEST_F(UiTest, ChildrenAreLaidOutInsideTheirParentAndFollowItsScale) {
    SceneObject* canvas = makeCanvas();
    SceneObject* panel = makeRect(canvas, "Panel", {1, 1}, {-40, -40}, {200, 100}, {1, 1});
    auto* child = makeRect(panel, "Dot", {0.5f, 0.5f}, {10, 10}, {20, 20}, {0, 0})->getComponent<UiRect>();
    // Without a UiRect an object fills its parent.
    SceneObject* plain = createObject("Plain", panel);
    EXPECT_TRUE(RectNear(child->worldRect(), {{1790, 1000}, {1810, 1020}}));
    EXPECT_TRUE(RectNear(placementOf(*plain).screen(), {{1680, 940}, {1880, 1040}}));

    // Scaling the panel keeps its pivot (the top-right corner) in place and scales everything inside.
    panel->setLocalScale({2, 2, 1});
    EXPECT_TRUE(RectNear(panel->getComponent<UiRect>()->worldRect(), {{1480, 840}, {1880, 1040}}));
    EXPECT_TRUE(RectNear(child->worldRect(), {{1700, 960}, {1740, 1000}}));
    EXPECT_EQ(child->pixelScale(), (Vec2{2, 2}));
}

TEST_F(UiTest, LocalPositionSizeAndScreenPositionHelpers) {
    setScreen(960, 540);  // canvas scale 0.5
    SceneObject* canvas = makeCanvas();
    auto* r = makeRect(canvas, "Box", {0.5f, 0.5f}, {0, 0}, {100, 50})->getComponent<UiRect>();
    r->setLocalPosition({200, -100, 7});
    EXPECT_EQ(r->anchoredPosition, (Vec2{200, -100}));
    EXPECT_EQ(r->localPosition(), (Vec3{200, -100, 0}));
    EXPECT_EQ(r->screenPosition(), (Vec2{580, 220}));

    // Screen positions are pixels; the element's own units are twice as small here.
    r->setScreenPosition({100, 50});
    EXPECT_TRUE(RectNear(r->worldRect(), {{75, 37.5f}, {125, 62.5f}}));
    EXPECT_NEAR(r->anchoredPosition.x, (100 - 480) * 2.0f, 1e-3f);

    // size() is the actual size, also for stretched elements; setSize() writes sizeBeyondAnchors to match.
    SceneObject* barObj = createObject("Bar", canvas);
    auto* bar = barObj->addComponent<UiRect>();
    bar->anchorBottomLeft = {0, 0.5f};
    bar->anchorTopRight = {1, 0.5f};
    bar->sizeBeyondAnchors = {-20, 30};
    EXPECT_EQ(bar->size(), (Vec2{1900, 30}));
    bar->setSize({1000, 40});
    EXPECT_EQ(bar->sizeBeyondAnchors, (Vec2{-920, 40}));
    EXPECT_EQ(bar->width(), 1000.0f);
    r->setSize({300, 20});
    EXPECT_EQ(r->sizeBeyondAnchors, (Vec2{300, 20}));
    EXPECT_EQ(r->rect(), (Rect2{{-150, -10}, {150, 10}}));
}

TEST_F(UiTest, CanvasRejectsNonsenseScalingWithANamedError) {
    std::vector<std::string> lines;
    auto old = setLogSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    SceneObject* o = createObject("Hud");
    o->setActive(false);
    auto* c = o->addComponent<Canvas>();
    c->referenceResolution = {0, 1080};
    c->matchWidthOrHeight = 3;
    o->setActive(true);
    setLogSink(old);
    EXPECT_EQ(c->referenceResolution, (Vec2{1920, 1080}));
    EXPECT_EQ(c->matchWidthOrHeight, 1.0f);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Hud"), std::string::npos);
    EXPECT_NE(lines[0].find("referenceResolution"), std::string::npos);
    EXPECT_NE(lines[1].find("matchWidthOrHeight"), std::string::npos);
}

TEST_F(UiTest, ConstantPixelSizeIgnoresTheWindow) {
    setScreen(2400, 1080);
    auto* c = makeCanvas()->getComponent<Canvas>();
    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    c->scaleFactor = 2;
    EXPECT_EQ(c->scale(), 2.0f);
    EXPECT_EQ(c->placement().local, (Rect2{{0, 0}, {1200, 540}}));
}

}  // namespace
}  // namespace dive::test

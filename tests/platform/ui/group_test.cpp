// Group opacity: held within 0..1 and multiplied down the hierarchy into what is drawn.
#include <cmath>
#include <limits>

#include "ui_test_support.hpp"

namespace dive::test {
namespace {

TEST_F(UiTest, GroupAlphaIsHeldWithinZeroAndOne) {
    auto* g = makeCanvas()->addComponent<UiGroup>();
    struct Case {
        float set, want;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{1.7f, 1.0f}, Case{-0.3f, 0.0f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f},
                   Case{std::numeric_limits<float>::infinity(), 1.0f}, Case{std::nanf(""), 0.0f}}) {
        g->setAlpha(c.set);
        EXPECT_EQ(g->alpha(), c.want) << "set " << c.set;
    }
    // A fader adding time every frame never overshoots.
    g->setAlpha(0.9f);
    for (int i = 0; i < 30; ++i) g->setAlpha(g->alpha() + 1.0f / 60.0f);
    EXPECT_EQ(g->alpha(), 1.0f);
}

TEST_F(UiTest, NestedGroupsMultiplyIntoTheDrawnColour) {
    SceneObject* canvas = makeCanvas();
    SceneObject* outer = createObject("Outer", canvas);
    outer->addComponent<UiGroup>()->setAlpha(0.5f);
    auto* outerImage = makeRect(outer, "OuterImage", {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<UiImage>();
    SceneObject* inner = createObject("Inner", outer);
    inner->addComponent<UiGroup>()->setAlpha(0.5f);
    auto* innerImage = makeRect(inner, "InnerImage", {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<UiImage>();
    outerImage->color = Color(1, 0, 0, 0.8f);
    innerImage->color = Color(0, 1, 0, 1.0f);
    frame();
    ASSERT_EQ(drawn().quads.size(), 2u);
    EXPECT_FLOAT_EQ(drawn().quads[0].color.a, 0.4f);
    EXPECT_FLOAT_EQ(drawn().quads[0].color.r, 1.0f);  // groups fade, they do not darken
    EXPECT_FLOAT_EQ(drawn().quads[1].color.a, 0.25f);

    // A disabled group has no say.
    inner->getComponent<UiGroup>()->setEnabled(false);
    frame();
    EXPECT_FLOAT_EQ(drawn().quads[1].color.a, 0.5f);

    // Fully faded, nothing is drawn (but the group still catches taps while it blocks).
    outer->getComponent<UiGroup>()->setAlpha(0);
    frame();
    EXPECT_TRUE(drawn().quads.empty());
    EXPECT_TRUE(ui->isOverUi({960, 540}));
}

TEST_F(UiTest, AGroupAboveANestedCanvasStillFadesIt) {
    SceneObject* canvas = makeCanvas("Outer", 0);
    canvas->addComponent<UiGroup>()->setAlpha(0.5f);
    SceneObject* nested = createObject("Popup", canvas);
    nested->addComponent<Canvas>()->sortOrder = 3;
    makeRect(nested, "Image", {0.5f, 0.5f}, {0, 0}, {10, 10})->addComponent<UiImage>();
    frame();
    ASSERT_EQ(drawn().quads.size(), 1u);
    EXPECT_FLOAT_EQ(drawn().quads[0].color.a, 0.5f);
}

TEST_F(UiTest, GroupAlphaFromASceneFileIsHeldToo) {
    SceneObject* o = createObject("Cover");
    o->setActive(false);
    auto* g = o->addComponent<UiGroup>();
    struct SetRaw : NullFields {
        void field(const char* name, float& v) override {
            if (std::string(name) == "alpha") v = 4.0f;
        }
    } writer;
    g->visit(writer);  // what the loader does
    EXPECT_EQ(g->alpha(), 1.0f);
}

}  // namespace
}  // namespace dive::test

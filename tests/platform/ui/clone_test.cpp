// UI objects cloned at run time (a list row, a second stick) keep their layout, looks and scene-bound events, and
// references inside the copied tree point at the copies.
#include "platform/scene/scene_loader.hpp"
#include "platform/ui/raw_image.hpp"
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

// Sets values on several component types across a small tree, clones it, and checks the copy
// twice: first by reading its fields, then by steering it, which would expose a handle still
// shared with the original.
TEST_F(UiTest, AClonedUiTreeKeepsItsFieldsAndPointsAtItsOwnParts) {
    SceneObject* canvas = makeCanvas();
    SceneObject* stickObj = makeRect(canvas, "Stick", {0, 0}, {300, 300}, {300, 300});
    auto* group = stickObj->addComponent<UiGroup>();
    group->setAlpha(0.75f);
    group->blocksTaps = true;
    auto* ring = stickObj->addComponent<UiImage>();
    ring->sprite = SpriteShape::Ring;
    ring->color = Color(0.2f, 0.6f, 1.0f, 0.8f);
    SceneObject* handle = makeRect(stickObj, "Handle", {0.5f, 0.5f}, {0, 0}, {120, 120});
    auto* label = handle->addComponent<TextLabel>();
    label->text = "Вверх";
    label->alignment = TextAlign::LowerRight;
    auto* stick = stickObj->addComponent<Joystick>();
    // A reference to an object inside the tree being cloned: copied as it stands, it would make
    // the clone's stick move the original's handle.
    stick->handle = handle;
    stick->axes = JoystickAxes::Vertical;
    stick->gamepadStick = GamepadStick::Right;
    auto* strip = createObject("Strip", stickObj)->addComponent<RawImage>();
    strip->uvRect = {0.25f, 0, 1, 1};

    // The copy goes under the same canvas, so it starts exactly on top of the original until it is
    // moved below.
    SceneObject* copy = clone(*stickObj, canvas);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Stick(Clone)");
    auto* r = copy->getComponent<UiRect>();
    EXPECT_EQ(r->anchoredPosition, (Vec2{300, 300}));
    EXPECT_EQ(r->sizeBeyondAnchors, (Vec2{300, 300}));
    EXPECT_EQ(copy->getComponent<UiGroup>()->alpha(), 0.75f);
    EXPECT_EQ(copy->getComponent<UiImage>()->sprite, SpriteShape::Ring);
    EXPECT_EQ(copy->getComponent<UiImage>()->color, ring->color);
    auto* j = copy->getComponent<Joystick>();
    EXPECT_EQ(j->axes, JoystickAxes::Vertical);
    EXPECT_EQ(j->gamepadStick, GamepadStick::Right);
    ASSERT_TRUE(j->handle);
    EXPECT_EQ(j->handle.get(), copy->find("Handle"));  // its own handle, not the original's
    EXPECT_EQ(copy->find("Handle")->getComponent<TextLabel>()->text, "Вверх");
    EXPECT_EQ(copy->find("Handle")->getComponent<TextLabel>()->alignment, TextAlign::LowerRight);
    EXPECT_EQ(copy->find("Strip")->getComponent<RawImage>()->uvRect, (UvRect{0.25f, 0, 1, 1}));

    // Both sticks work, each with its own handle.
    r->anchoredPosition = {900, 300};
    touchDown(1, {900, 450});
    frame();
    EXPECT_NEAR(j->vertical(), 1.0f, 1e-4f);
    EXPECT_EQ(stick->vertical(), 0.0f);
    EXPECT_NEAR(copy->find("Handle")->getComponent<UiRect>()->anchoredPosition.y, 150, 0.01f);
    // The original's handle has to stay at rest, or the two sticks would be sharing state.
    EXPECT_EQ(handle->getComponent<UiRect>()->anchoredPosition.y, 0.0f);
}

}  // namespace
}  // namespace dive::test

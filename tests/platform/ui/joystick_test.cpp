// On-screen sticks: direction within [-1, 1], back to 0 on release, two fingers on two sticks, the gamepad.
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

class StickTest : public UiTest {
protected:
    // Two sticks of 300 x 300 units in the bottom corners, each with a 100-unit handle.
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* canvas = makeCanvas();
        left = makeStick(canvas, "Left", {0, 0}, {300, 300});
        right = makeStick(canvas, "Right", {1, 0}, {-300, 300});
        right->gamepadStick = GamepadStick::Right;
        right->axes = JoystickAxes::Vertical;
        frame();
    }
    static Joystick* makeStick(SceneObject* canvas, const char* name, Vec2 anchor, Vec2 pos) {
        SceneObject* o = makeRect(canvas, name, anchor, pos, {300, 300});
        o->addComponent<UiImage>()->sprite = SpriteShape::Ring;
        SceneObject* h = makeRect(o, "Handle", {0.5f, 0.5f}, {0, 0}, {100, 100});
        h->addComponent<UiImage>()->sprite = SpriteShape::Circle;
        auto* j = o->addComponent<Joystick>();
        j->handle = h;
        j->deadZone = 0;
        return j;
    }
    static Vec2 handleAt(const Joystick* j) { return j->handle->getComponent<UiRect>()->anchoredPosition; }

    Joystick* left = nullptr;
    Joystick* right = nullptr;
    static constexpr Vec2 kLeftCentre{300, 300};
    static constexpr Vec2 kRightCentre{1620, 300};
};

TEST_F(StickTest, DirectionFollowsTheFingerWithinUnitLength) {
    struct Case {
        Vec2 offset;  // pixels from the centre (the canvas scale is 1)
        Vec2 want;
    };
    const Case cases[] = {
        {{75, 0}, {0.5f, 0}},      {{0, -150}, {0, -1}},      {{-150, 150}, {-0.70711f, 0.70711f}},
        {{600, 0}, {1, 0}},        {{0, 0}, {0, 0}},          {{30, 40}, {0.2f, 0.26667f}},
    };
    touchDown(1, kLeftCentre + Vec2{1, 1} * 0.0f);
    frame();
    for (const Case& c : cases) {
        touchMove(1, kLeftCentre + c.offset);
        frame();
        EXPECT_NEAR(left->horizontal(), c.want.x, 1e-4f) << c.offset.x << ", " << c.offset.y;
        EXPECT_NEAR(left->vertical(), c.want.y, 1e-4f) << c.offset.x << ", " << c.offset.y;
        EXPECT_LE(left->direction().length(), 1.0f + 1e-6f);
        // The handle shows the deflection: full deflection puts its centre on the area's edge.
        EXPECT_NEAR(handleAt(left).x, c.want.x * 150, 0.01f);
        EXPECT_NEAR(handleAt(left).y, c.want.y * 150, 0.01f);
    }
    EXPECT_TRUE(left->held());
    touchUp(1, kLeftCentre + Vec2{600, 0});
    frame();
    EXPECT_FALSE(left->held());
    EXPECT_EQ(left->direction(), (Vec2{0, 0}));
    EXPECT_EQ(handleAt(left), (Vec2{0, 0}));
}

TEST_F(StickTest, AFingerThatLeavesTheAreaKeepsTheStick) {
    touchDown(1, kLeftCentre);
    frame();
    touchMove(1, {960, 900});  // far up and to the right, over the world
    frame();
    EXPECT_GT(left->horizontal(), 0.5f);
    EXPECT_GT(left->vertical(), 0.5f);
    EXPECT_NEAR(left->direction().length(), 1.0f, 1e-5f);
    // A press that starts outside the stick never moves it.
    touchUp(1, {960, 900});
    touchDown(2, {700, 300});
    frame();
    touchMove(2, kLeftCentre);
    frame();
    EXPECT_EQ(left->direction(), (Vec2{0, 0}));
}

TEST_F(StickTest, TwoFingersDriveTwoSticksAtOnce) {
    touchDown(10, kLeftCentre + Vec2{0, 75});
    touchDown(11, kRightCentre + Vec2{100, -150});
    frame();
    EXPECT_NEAR(left->vertical(), 0.5f, 1e-4f);
    EXPECT_EQ(right->horizontal(), 0.0f);  // a vertical-only stick ignores sideways
    EXPECT_NEAR(right->vertical(), -1.0f, 1e-4f);

    // Each finger keeps its own stick even when they cross.
    touchMove(10, kRightCentre);
    touchMove(11, kLeftCentre + Vec2{0, 300});
    frame();
    EXPECT_NEAR(left->horizontal(), 1.0f, 1e-4f);
    EXPECT_NEAR(right->vertical(), 1.0f, 1e-4f);

    touchUp(10, kRightCentre);
    frame();
    EXPECT_EQ(left->direction(), (Vec2{0, 0}));
    EXPECT_NEAR(right->vertical(), 1.0f, 1e-4f);
    touchUp(11, kLeftCentre);
    frame();
    EXPECT_EQ(right->direction(), (Vec2{0, 0}));
}

TEST_F(StickTest, TheMouseDragsAStickToo) {
    mouseDown(kLeftCentre + Vec2{-150, 0});
    frame();
    EXPECT_NEAR(left->horizontal(), -1.0f, 1e-4f);
    mouseUp(kLeftCentre + Vec2{-150, 0});
    frame();
    EXPECT_EQ(left->horizontal(), 0.0f);
}

TEST_F(StickTest, AConnectedGamepadDrivesTheChosenStick) {
    input->next([](InputState& s) {
        s.padConnected = true;
        s.padLeft = {0.6f, -0.8f};
        s.padRight = {0.9f, 0.5f};
    });
    frame();
    EXPECT_NEAR(left->horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(left->vertical(), -0.8f, 1e-5f);
    EXPECT_TRUE(left->drivenByGamepad());
    EXPECT_EQ(right->horizontal(), 0.0f);
    EXPECT_NEAR(right->vertical(), 0.5f, 1e-5f);
    EXPECT_NEAR(handleAt(left).x, 0.6f * 150, 0.01f);

    // A pushed pad stick wins over a finger; a resting one leaves the finger in charge.
    touchDown(1, kLeftCentre + Vec2{-150, 0});
    frame();
    EXPECT_NEAR(left->horizontal(), 0.6f, 1e-5f);
    input->next([](InputState& s) { s.padLeft = {0, 0}; });
    frame();
    EXPECT_NEAR(left->horizontal(), -1.0f, 1e-5f);
    EXPECT_FALSE(left->drivenByGamepad());

    // Unplugged: the pad's last values no longer count.
    touchUp(1, kLeftCentre);
    input->next([](InputState& s) {
        s.padLeft = {1, 0};
        s.padConnected = false;
    });
    frame();
    EXPECT_EQ(left->direction(), (Vec2{0, 0}));
}

TEST_F(StickTest, TheDeadZoneSwallowsDriftAndRescalesTheRest) {
    left->deadZone = 0.2f;
    input->next([](InputState& s) {
        s.padConnected = true;
        s.padLeft = {0.15f, 0};
    });
    frame();
    EXPECT_EQ(left->direction(), (Vec2{0, 0}));
    input->next([](InputState& s) { s.padLeft = {0.6f, 0}; });
    frame();
    EXPECT_NEAR(left->horizontal(), 0.5f, 1e-5f);
    input->next([](InputState& s) { s.padLeft = {1, 0}; });
    frame();
    EXPECT_NEAR(left->horizontal(), 1.0f, 1e-5f);
}

TEST_F(StickTest, ASticksLetGoWhenItsObjectIsDeactivated) {
    touchDown(1, kLeftCentre + Vec2{150, 0});
    frame();
    EXPECT_NEAR(left->horizontal(), 1.0f, 1e-4f);
    left->object().setActive(false);
    frame();
    EXPECT_EQ(left->direction(), (Vec2{0, 0}));
    EXPECT_FALSE(left->held());
}

}  // namespace
}  // namespace dive::test

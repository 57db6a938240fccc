/*
 * Checks the steps from raw input to movement: reading sticks and keys into axes, scaling the
 * horizontal move, and choosing how hard to sink. Keys reach the reader through the shared input
 * state, while stick values are passed in as arguments. That state is cleared around each test, so
 * no key carries over.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "flow/dive_input.hpp"
#include "platform/input/input.hpp"

namespace dive::test {
namespace {

class DiveInput : public ::testing::Test {
protected:
    void SetUp() override { InputState::get().reset(); }
    void TearDown() override { InputState::get().reset(); }
    // Resets before pressing, so a table row does not inherit the keys of the row before it.
    static void Hold(std::initializer_list<Key> keys) {
        InputState::get().reset();
        for (Key k : keys) InputState::get().setKey(k, true);
    }
};

TEST_F(DiveInput, KeysOverrideTheSticksInTheirOrder) {
    // h comes from the left stick's x, v from its y and u from the right stick's y. A key replaces
    // its axis outright: W turns a stick at -0.6 into 1.
    struct Case {
        const char* what;
        std::initializer_list<Key> keys;
        Vec2 left, right;
        float h, v, u;
        bool descendKey;
    } cases[] = {
        {"sticks alone", {}, {0.3f, -0.4f}, {0.7f, 0.25f}, 0.3f, -0.4f, 0.25f, false},
        {"W is full forward", {Key::W}, {0.2f, -0.6f}, {}, 0.2f, 1.0f, 0.0f, false},
        {"A and D together: D wins", {Key::A, Key::D}, {}, {}, 1.0f, 0.0f, 0.0f, false},
        {"A alone", {Key::A}, {0.5f, 0}, {}, -1.0f, 0.0f, 0.0f, false},
        {"Up and Down together: Down wins", {Key::Up, Key::Down}, {}, {}, 0.0f, 0.0f, -1.0f, false},
        {"Space rises like Up", {Key::Space}, {}, {0, -0.5f}, 0.0f, 0.0f, 1.0f, false},
        {"E rises", {Key::E}, {}, {}, 0.0f, 0.0f, 1.0f, false},
        {"Shift sinks", {Key::LeftShift}, {}, {0, 0.8f}, 0.0f, 0.0f, -1.0f, false},
        {"Q sinks", {Key::Q}, {}, {}, 0.0f, 0.0f, -1.0f, false},
        {"no key for backward, arrows left and right do nothing", {Key::S, Key::Left, Key::Right},
         {0.1f, 0.2f}, {}, 0.1f, 0.2f, 0.0f, false},
        {"C is the slow sink", {Key::C}, {}, {}, 0.0f, 0.0f, 0.0f, true},
    };
    for (const Case& c : cases) {
        Hold(c.keys);
        DiveAxes a = ReadDiveAxes(c.left, c.right);
        EXPECT_FLOAT_EQ(a.h, c.h) << c.what;
        EXPECT_FLOAT_EQ(a.v, c.v) << c.what;
        EXPECT_FLOAT_EQ(a.u, c.u) << c.what;
        EXPECT_EQ(a.descendKey, c.descendKey) << c.what;
    }
}

TEST_F(DiveInput, ForwardIsHalvedBackwardIsATwentiethSideIsHalved) {
    EXPECT_EQ(ScaleMoveInput(0, 1), (Vec2{0, 0.5f}));
    // The factor for v depends on its sign: 0.05 backward against 0.5 forward.
    EXPECT_EQ(ScaleMoveInput(0, -1), (Vec2{0, -0.05f}));
    EXPECT_EQ(ScaleMoveInput(1, 0), (Vec2{0.5f, 0}));
    EXPECT_EQ(ScaleMoveInput(-0.5f, 0.5f), (Vec2{-0.25f, 0.25f}));
    EXPECT_EQ(ScaleMoveInput(0, 0), (Vec2{0, 0}));
}

TEST_F(DiveInput, DescendValueFollowsItsPrecedence) {
    // Strongest first: near the surface 5, down input at twice its deflection, the first seconds
    // 5, the C key 2, otherwise 0. Precedence decides, not size: down input of -0.5 gives 1 even
    // where the first seconds alone would give 5.
    struct Case {
        const char* what;
        DescendInputs in;
        float crouch;
    } cases[] = {
        {"nothing", {false, false, 0.0f, false}, 0.0f},
        {"C key", {true, false, 0.0f, false}, 2.0f},
        {"first seconds of the dive beat C", {true, true, 0.0f, false}, 5.0f},
        {"down input beats the first seconds", {false, true, -0.5f, false}, 1.0f},
        {"full down gives 2", {true, false, -1.0f, false}, 2.0f},
        {"near the surface beats everything", {true, true, -1.0f, true}, 5.0f},
        {"up input does not sink", {false, false, 1.0f, false}, 0.0f},
        {"up input near the surface still sinks", {false, false, 1.0f, true}, 5.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DescendValue(c.in), c.crouch) << c.what;
}

}  // namespace
}  // namespace dive::test

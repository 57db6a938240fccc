/*
 * Turns sticks and keys into the numbers that drive the swimmer, as stateless functions: the axes
 * are read first, then scaled into a move and reduced to a descend value.
 */
#include "flow/dive_input.hpp"

#include "platform/input/input.hpp"

namespace dive {

namespace {
constexpr float kForwardScale = 0.5f;
constexpr float kBackwardShare = 0.1f;  // of the forward scale
constexpr float kSideScale = 0.5f;
constexpr float kKeyDescend = 2.0f;
constexpr float kForcedDescend = 5.0f;
}  // namespace

DiveAxes ReadDiveAxes(Vec2 leftStick, Vec2 rightStick) {
    DiveAxes a;
    a.h = leftStick.x;
    a.v = leftStick.y;
    a.u = rightStick.y;
    if (input::keyHeld(Key::W)) a.v = 1.0f;
    if (input::keyHeld(Key::A)) a.h = -1.0f;
    if (input::keyHeld(Key::D)) a.h = 1.0f;
    if (input::keyHeld(Key::Up) || input::keyHeld(Key::Space) || input::keyHeld(Key::E)) a.u = 1.0f;
    if (input::keyHeld(Key::Down) || input::keyHeld(Key::LeftShift) || input::keyHeld(Key::RightShift) ||
        input::keyHeld(Key::Q))
        a.u = -1.0f;
    a.descendKey = input::keyHeld(Key::C);
    return a;
}

Vec2 ScaleMoveInput(float h, float v) {
    if (v != 0.0f) {
        v *= kForwardScale;
        // Both factors apply to backward input: v = -1 becomes -0.5 and then -0.05, while v = 1
        // stops at 0.5.
        if (v < 0.0f) v *= kBackwardShare;
    }
    return {h * kSideScale, v};
}

float DescendValue(const DescendInputs& in) {
    float crouch = in.descendKey ? kKeyDescend : 0.0f;
    if (in.earlyDive) crouch = kForcedDescend;
    // Replaces the values above even when it is smaller: u = -0.5 gives 1, although an early dive
    // alone would give 5. Full down gives 2, the same as the C key.
    if (in.u < 0.0f) crouch = -2.0f * in.u;
    if (in.nearSurface) crouch = kForcedDescend;
    return crouch;
}

}  // namespace dive

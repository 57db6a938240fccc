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
    if (Input::GetKey(Key::W)) a.v = 1.0f;
    if (Input::GetKey(Key::A)) a.h = -1.0f;
    if (Input::GetKey(Key::D)) a.h = 1.0f;
    if (Input::GetKey(Key::Up) || Input::GetKey(Key::Space) || Input::GetKey(Key::E)) a.u = 1.0f;
    if (Input::GetKey(Key::Down) || Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift) ||
        Input::GetKey(Key::Q))
        a.u = -1.0f;
    a.descendKey = Input::GetKey(Key::C);
    return a;
}

Vec2 ScaleMoveInput(float h, float v) {
    if (v != 0.0f) {
        v *= kForwardScale;
        if (v < 0.0f) v *= kBackwardShare;
    }
    return {h * kSideScale, v};
}

float DescendValue(const DescendInputs& in) {
    float crouch = in.descendKey ? kKeyDescend : 0.0f;
    if (in.earlyDive) crouch = kForcedDescend;
    if (in.u < 0.0f) crouch = -2.0f * in.u;
    if (in.nearSurface) crouch = kForcedDescend;
    return crouch;
}

}  // namespace dive

#pragma once
// An on-screen stick. The element's rectangle is its area (the background circle); a pointer pressed inside it
// holds the stick until released, and the stick's direction follows the pointer, 1 at `handleRange` radii from
// the centre. The optional handle object is moved to show the deflection. When a gamepad is connected and the
// chosen pad stick is pushed past the dead zone, the pad drives the stick instead. Keys are the game's business.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui_registry.hpp"

namespace dive {

enum class JoystickAxes { Both, Horizontal, Vertical };
inline constexpr const char* kJoystickAxesNames[] = {"Both", "Horizontal", "Vertical"};
enum class GamepadStick { None, Left, Right };
inline constexpr const char* kGamepadStickNames[] = {"None", "Left", "Right"};

class Joystick : public Component, public UiRegistry<Joystick> {
public:
    Ref<SceneObject> handle;
    float handleRange = 1.0f;  // radii of the area (half its smaller side) for full deflection
    float deadZone = 0.1f;     // deflections below it read as 0; the rest is rescaled to start from 0
    JoystickAxes axes = JoystickAxes::Both;
    GamepadStick gamepadStick = GamepadStick::Left;

    void visit(Fields& f) override;

    // Right and up are positive; the length is at most 1.
    Vec2 direction() const { return direction_; }
    float horizontal() const { return direction_.x; }
    float vertical() const { return direction_.y; }
    bool held() const { return held_; }
    bool drivenByGamepad() const { return padActive_; }

    // The UI system's inputs, once per frame: the holding pointer (or its release) and the gamepad.
    void hold(Vec2 pointerPixels);
    void release();
    void setGamepad(bool connected, Vec2 leftStick, Vec2 rightStick);
    // Combines the inputs into direction() and moves the handle.
    void settle();

private:
    Vec2 limit(Vec2 raw) const;
    Vec2 shape(Vec2 raw) const;
    Vec2 pointerRaw_, pointerDir_, padDir_, direction_;
    bool held_ = false, padActive_ = false;
    bool restKnown_ = false;
    Vec2 handleRest_;
};

}  // namespace dive

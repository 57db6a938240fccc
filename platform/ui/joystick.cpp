/*
 * Merges a pointer and a gamepad stick into one direction and moves the handle to match. hold(),
 * release() and setGamepad() store their input; settle() then chooses, so it must run after them.
 * A pad past the dead zone beats a held pointer.
 */
#include "platform/ui/joystick.hpp"

#include <algorithm>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

REEFDIVE_COMPONENT(Joystick);

void Joystick::visit(Fields& f) {
    f("handle", handle);
    f("handleRange", handleRange);
    f("deadZone", deadZone);
    f.enumField("axes", axes, kJoystickAxesNames);
    f.enumField("gamepadStick", gamepadStick, kGamepadStickNames);
}

Vec2 Joystick::limit(Vec2 raw) const {
    if (axes == JoystickAxes::Horizontal) raw.y = 0;
    if (axes == JoystickAxes::Vertical) raw.x = 0;
    float len = raw.length();
    return len > 1.0f ? raw / len : raw;
}

// With a dead zone of 0.1, a length of 0.55 becomes 0.45 / 0.9 = 0.5. The 0.95 cap keeps the
// divisor above zero, and the early return covers a length of 0.
Vec2 Joystick::shape(Vec2 raw) const {
    raw = limit(raw);
    float len = raw.length();
    float dz = std::clamp(deadZone, 0.0f, 0.95f);
    if (len <= dz) return {0, 0};
    // Rescaled so the stick leaves the dead zone smoothly from 0 instead of jumping to deadZone.
    return raw * ((len - dz) / (1.0f - dz) / len);
}

void Joystick::hold(Vec2 pointerPixels) {
    UiPlacement p = placementOf(object());
    Rect2 r = p.screen();
    // A 200 x 160 pixel area at range 1 gives a radius of 80, so a pointer 40 pixels right of
    // centre reads 0.5.
    float radius = std::min(r.width(), r.height()) * 0.5f * std::max(handleRange, 1e-3f);
    held_ = true;
    Vec2 raw = radius > 0.0f ? (pointerPixels - r.center()) / radius : Vec2{};
    pointerDir_ = shape(raw);
    pointerRaw_ = limit(raw);
}

void Joystick::release() {
    held_ = false;
    pointerDir_ = pointerRaw_ = {};
}

void Joystick::setGamepad(bool connected, Vec2 leftStick, Vec2 rightStick) {
    padDir_ = {};
    if (!connected || gamepadStick == GamepadStick::None) return;
    padDir_ = shape(gamepadStick == GamepadStick::Left ? leftStick : rightStick);
}

void Joystick::settle() {
    padActive_ = padDir_.sqrLength() > 0.0f;
    direction_ = padActive_ ? padDir_ : held_ ? pointerDir_ : Vec2{};
    SceneObject* h = handle.get();
    if (!h) return;
    auto* hr = h->getComponent<UiRect>();
    if (!hr) return;
    // Read once, before the handle is first moved; a later reading would include the offset and
    // the handle would drift.
    if (!restKnown_) {
        handleRest_ = hr->anchoredPosition;
        restKnown_ = true;
    }
    // Distances in pixels, turned into the units of the handle's parent.
    UiPlacement mine = placementOf(object());
    Rect2 r = mine.screen();
    float radius = std::min(r.width(), r.height()) * 0.5f * std::max(handleRange, 1e-3f);
    Vec2 ps = h->parent() ? placementOf(*h->parent()).space.scale : Vec2{1, 1};
    // The handle stays under the thumb, dead zone or not; only the reported direction is shaped.
    Vec2 shown = padActive_ ? direction_ : held_ ? pointerRaw_ : Vec2{};
    // A full push over 80 pixels under a parent scale of 2 moves the handle 40 units.
    Vec2 offset{ps.x != 0 ? shown.x * radius / ps.x : 0.0f, ps.y != 0 ? shown.y * radius / ps.y : 0.0f};
    hr->anchoredPosition = handleRest_ + offset;
}

}  // namespace dive

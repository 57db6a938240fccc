/*
 * Sways an object around the pose it had at start, using three sine waves of one running clock.
 */
#include "flow/menu_drift.hpp"

#include <cmath>

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(MenuDrift);

void MenuDrift::visit(Fields& f) {
    f("sway", sway);
    f("bob", bob);
    f("turn", turn);
    f("period", period);
}

void MenuDrift::start() {
    home_ = object().localPosition();
    homeEuler_ = object().localEulerAngles();
}

void MenuDrift::update() {
    t_ += time::frameSeconds();
    // The floor of one second keeps a zero or negative period from breaking the division.
    float w = 2.0f * kPi / std::max(1.0f, period);
    // The factors keep the waves out of step: with a period of 22 s, b repeats after about 12.9 s
    // and c after about 36.7 s.
    float a = std::sin(t_ * w), b = std::sin(t_ * w * 1.7f + 1.3f), c = std::sin(t_ * w * 0.6f + 0.4f);
    // Offsets are added to the stored home, so errors do not build up.
    object().setLocalPosition(home_ + Vec3{a * sway, b * bob, c * sway * 0.5f});
    object().setLocalEulerAngles({homeEuler_.x + b * turn * 0.25f, homeEuler_.y + a * turn, homeEuler_.z});
}

}  // namespace dive

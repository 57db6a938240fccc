#include "core/canvas_fader.hpp"

#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(CanvasFader);

namespace {
// Seconds of visibility a touch buys; opacity is half the time left, so it holds at 1 for the first half.
constexpr float kShowSeconds = 4.0f;
constexpr float kOpacityPerSecond = 0.5f;
}  // namespace

void CanvasFader::visit(Fields& f) {
    f("time", time);
}

void CanvasFader::start() {
    cg = getComponent<UiGroup>();
    if (!cg) {
        logWarning("CanvasFader on '", object().path(), "' has no UiGroup to fade");
        return;
    }
    cg->setAlpha(0.0f);
}

void CanvasFader::update() {
    if (input::pointerHeld()) time = kShowSeconds;
    if (time <= 0.0f) return;
    time -= time::frameSeconds();
    if (cg) cg->setAlpha(time * kOpacityPerSecond);
}

}  // namespace dive

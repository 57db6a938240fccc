#include "core/fader.hpp"

#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(Fader);

Ref<Fader> Fader::instance;

void Fader::visit(Fields& f) {
    f("fade", fade);
    f("delay", delay);
}

void Fader::created() {
    instance = this;
    cg = getComponent<UiGroup>();
    if (!cg) {
        logWarning("Fader on '", object().path(), "' has no UiGroup to fade; the screen will not be covered");
        return;
    }
    cg->setAlpha(1.0f);
}

void Fader::update() {
    const float dt = time::frameSeconds();
    if (delay > 0.0f) {
        delay -= dt;
        return;
    }
    if (!cg) return;
    // The group holds opacity within 0..1, so a reversal half way goes back from wherever it stands.
    cg->setAlpha(cg->alpha() + (fade ? dt : -dt));
    // Only a covering cover catches taps: the uncovering one lets the scene be used while it clears.
    cg->interactable = fade;
    cg->blocksTaps = fade;
}

}  // namespace dive

/*
 * Uses the label's current text as the lookup key and overwrites it with the result.
 */
#include "core/localize.hpp"

#include "core/localized_string.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text_label.hpp"

namespace dive {

REEFDIVE_COMPONENT(Localize);

void Localize::start() {
    auto* label = getComponent<TextLabel>();
    if (!label) {
        logWarning("Localize on '", object().path(), "' has no TextLabel to translate");
        return;
    }
    // False hands back a text that is no key unchanged, so plain labels survive.
    if (LocalizedString::instance) label->text = LocalizedString::instance->Localize(label->text, false);
}

}  // namespace dive

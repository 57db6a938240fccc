/*
 * Picks one of two authored captions for the TextLabel beside it; Russian needs a state service
 * whose langID is "ru" and a non-empty ru text, and every other case falls back to en.
 */
#include "flow/bilingual_label.hpp"

#include "core/localized_string.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/text_label.hpp"

namespace dive {

REEFDIVE_COMPONENT(BilingualLabel);

void BilingualLabel::visit(Fields& f) {
    f("en", en);
    f("ru", ru);
}

void BilingualLabel::start() {
    auto* label = getComponent<TextLabel>();
    if (!label) return;
    const LocalizedString* state = LocalizedString::instance.get();
    label->text = state && state->langID == "ru" && !ru.empty() ? ru : en;
}

}  // namespace dive

#include "platform/ui/button.hpp"

#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_group.hpp"

namespace dive {

REEFDIVE_COMPONENT(Button);

void Button::visit(Fields& f) {
    f("interactable", interactable);
    f("onClick", onClick);
    f("normalColor", normalColor);
    f("highlightedColor", highlightedColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
}

void Button::AddListener(std::function<void()> action) {
    if (action) listeners_.push_back(std::move(action));
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Click() {
    // Copies: whatever runs may clear the listeners, rebind the event or destroy the button.
    auto listeners = listeners_;
    SceneEvent event = onClick;
    event.Invoke();
    for (auto& l : listeners) l();
}

bool Button::IsInteractable() const {
    return interactable && enabledAndActive() && GroupStateOf(object()).interactable;
}

Color Button::currentTint() const {
    if (!IsInteractable()) return disabledColor;
    if (pressed_ && hovered_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

}  // namespace dive

/*
 * Runs a button's click actions and picks its tint from pointer state and usability. click() does
 * not consult isInteractable(), so that check belongs to whoever calls it.
 */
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

void Button::addListener(std::function<void()> action) {
    // An empty function is dropped here because calling one in click() would throw.
    if (action) listeners_.push_back(std::move(action));
}

void Button::removeAllListeners() { listeners_.clear(); }

void Button::click() {
    // Copies: whatever runs may clear the listeners, rebind the event or destroy the button.
    auto listeners = listeners_;
    SceneEvent event = onClick;
    event.invoke();
    for (auto& l : listeners) l();
}

bool Button::isInteractable() const {
    return interactable && enabledAndActive() && groupStateOf(object()).interactable;
}

Color Button::currentTint() const {
    if (!isInteractable()) return disabledColor;
    // A press that has slid off the button falls through to normalColor, showing that letting go
    // there will not click.
    if (pressed_ && hovered_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

}  // namespace dive

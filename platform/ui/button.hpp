#pragma once
// A tappable element. A tap fires on release, and only when the pointer is released over the same button it
// pressed (players slide a thumb off a button to change their mind). A click runs the scene-bound `onClick` event
// first, then the listeners code added, in the order they were added. While pressed, hovered or disabled, the
// button tints itself and everything under it.
#include <functional>
#include <vector>

#include "platform/math/color.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Button : public Component {
public:
    bool interactable = true;
    SceneEvent onClick;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void visit(Fields& f) override;

    void addListener(std::function<void()> action);
    void removeAllListeners();
    size_t listenerCount() const { return listeners_.size(); }
    // What a tap does. Listeners may change the button's listeners or remove it; this click still runs the
    // listeners it started with.
    void click();

    // The button's own flag and every group above it.
    bool isInteractable() const;
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    Color currentTint() const;

    // The UI system's report of where the pointer is.
    void setPointerState(bool pressed, bool hovered) {
        pressed_ = pressed;
        hovered_ = hovered;
    }

private:
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false, hovered_ = false;
};

}  // namespace dive

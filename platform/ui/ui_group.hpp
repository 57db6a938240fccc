#pragma once
// A UI group fades and gates everything below it: its alpha multiplies the opacity of every element under it
// (nested groups multiply), `interactable` false makes the buttons and sticks under it ignore the player, and
// `blocksTaps` false lets taps pass through its elements to whatever lies beneath.
#include "platform/scene/component.hpp"

namespace dive {

class UiGroup : public Component {
public:
    bool interactable = true;
    bool blocksTaps = true;

    void visit(Fields& f) override;
    void created() override;

    // Always within 0..1: faders add and subtract time freely and rely on the group to hold the bounds.
    float alpha() const;
    void setAlpha(float a);

private:
    float alpha_ = 1.0f;
};

// What the groups above an element (and the element's own) add up to.
struct UiGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksTaps = true;
    void apply(const UiGroup& g) {
        alpha *= g.alpha();
        interactable = interactable && g.interactable;
        blocksTaps = blocksTaps && g.blocksTaps;
    }
};

// The combined state of the enabled groups on an object and all its ancestors.
UiGroupState groupStateOf(const class SceneObject& o);

}  // namespace dive

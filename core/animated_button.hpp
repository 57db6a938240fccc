#pragma once
// A button that waits `delay`, slides in from the right, and when tapped plays "button", fills with its
// highlight overlay while sliding out to the right and fires `activate` once it is nearly off screen. It
// fires once per Show, however often it is tapped on the way out.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

class AnimatedButton : public Component {
public:
    Ref<UiRect> animatedElement;  // the highlight overlay inside the button; hidden while it rests
    Ref<TextLabel> text;          // the label; holds a text key in the scene
    float delay = 0.0f;           // seconds before the first slide-in
    SceneEvent activate;          // run once the tapped button has nearly left the screen
    Vec2 defaultSize;             // the overlay's size at start
    Ref<UiRect> btn;              // the button's own rectangle
    Vec3 pos;                     // rest position (local), taken at start
    bool hide = false;
    bool activated = false;  // activate has run since the last Show
    bool callevent = false;  // a tap is waiting to fire activate

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    void Hide();
    void Show();

private:
    void Tap();
    void ShowOverlay(bool on);
};

}  // namespace dive

#pragma once
// Tap an animal to learn its name. On a text label of the dive screen: a tap in the upper three quarters of the
// screen casts a ray from the active camera; if it hits an object whose name is a key of the text table, the label
// shows the translated name at the spot that was hit, follows it on screen, stays for 2 s and fades out in the
// third. Every such tap first hides the label, hit or miss. Once the spot leaves the screen the label is gone,
// even if the animal swims back into view.
#include "platform/scene/component.hpp"

namespace dive {

class TextLabel;

class AnimalInfo : public Component {
public:
    Ref<TextLabel> text;     // the label on the same object, found at start
    float showInfo = 0.0f;   // seconds of display left; 0 = hidden
    Ref<SceneObject> point;  // the anchor: an empty object at the hit point, attached to the animal

    void start() override;
    void update() override;
};

}  // namespace dive

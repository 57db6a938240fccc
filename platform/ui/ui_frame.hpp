#pragma once
// One walk over every active canvas: lays the elements out, lists what can catch a tap (in drawing order, so the
// last one under a point is the topmost) and, when asked, fills the draw list.
#include <vector>

#include "platform/scene/life.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/ui_space.hpp"

namespace dive {

class Button;
class Joystick;
class SceneObject;

struct UiHitTarget {
    Rect2 screen;
    Ref<SceneObject> object;
    // The nearest button or stick at or above the object that catches the tap; both empty when the element only
    // blocks (a panel behind buttons).
    Ref<Button> button;
    Ref<Joystick> joystick;
    bool interactable = false;  // the handler's own flag and every group above agree
};

struct UiFrame {
    std::vector<UiHitTarget> targets;
    const UiHitTarget* hit(Vec2 pixel) const;
};

// The canvases in drawing order (sort order, then creation).
std::vector<class Canvas*> canvasesInDrawOrder();
// Lays out every active canvas; fills `list` too when it is given.
void buildUiFrame(UiFrame& frame, UiDrawList* list);

}  // namespace dive

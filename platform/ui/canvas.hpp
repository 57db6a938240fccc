#pragma once
// The root of a screen-space UI tree. Layouts are authored against a reference resolution; the canvas scales them
// to the window so a menu reads the same on a tall phone and on a wide desktop window. Canvases draw in order of
// `sortOrder` (higher on top); equal orders draw in the order the canvases were made.
#include "platform/scene/component.hpp"
#include "platform/ui/ui_registry.hpp"
#include "platform/ui/ui_space.hpp"

namespace dive {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component, public UiRegistry<Canvas> {
public:
    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    // 0 follows the width, 1 the height, between blends the two (on a log scale, so 0.5 is fair to both).
    float matchWidthOrHeight = 0.5f;
    // Pixels per unit in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    // Canvas units that always fit in the window (0 on an axis: no promise there). Where the window is too narrow
    // or too short for them at the blended scale, the canvas scales down until they fit, so a layout built inside
    // this size is never cut off, on a tall phone or in a letterbox-shaped window alike.
    Vec2 fitSize{0, 0};

    void visit(Fields& f) override;
    void created() override;

    // Pixels per canvas unit for the current window.
    float scale() const;
    // The whole window in canvas units, origin bottom left, and its mapping to pixels.
    UiPlacement placement() const;

    // Scale for a window of w x h pixels; what scale() uses with the current window size.
    static float scaleFor(const Canvas& c, float w, float h);
};

}  // namespace dive

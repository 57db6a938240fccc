#pragma once
// What every drawn UI element shares: a colour (its alpha is the element's own opacity) and whether it catches
// taps. Images catch taps by default; labels do not, so a caption never steals a tap from the world or from the
// button it sits on.
#include "platform/scene/component.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/ui_space.hpp"

namespace dive {

// Where and how strongly the UI system wants an element drawn this frame.
struct UiEmit {
    UiDrawList* list = nullptr;
    UiPlacement placement;
    Color tint = Color::white();  // button tint, with the groups' opacity in alpha

    // Adds a quad given in the element's local units; quads that would be invisible are dropped.
    void quad(const Rect2& local, Color c, const Texture* texture = nullptr, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1},
              bool alphaTexture = false) const;
    Color final(Color c) const { return c * tint; }
};

class UiGraphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Appends this element's quads. Only called for enabled elements on active objects.
    virtual void emit(const UiEmit& e) = 0;

protected:
    void visitGraphic(Fields& f) {
        f("color", color);
        f("raycastTarget", raycastTarget);
    }
};

}  // namespace dive

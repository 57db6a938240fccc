#pragma once
// A tinted picture: a built-in sprite (see sprites.hpp), a texture made by code, or, with neither, a plain
// rectangle of its colour. Sprites with fixed borders (the rounded panel) are drawn in nine slices so their corners
// stay round however the element stretches.
#include "platform/render/texture.hpp"
#include "platform/ui/sprites.hpp"
#include "platform/ui/ui_graphic.hpp"

namespace dive {

class UiImage : public UiGraphic {
public:
    SpriteShape sprite = SpriteShape::None;
    bool sliced = true;
    float cornerScale = 1.0f;  // local units per sprite pixel in the slices' borders
    bool preserveAspect = false;  // fit the picture inside the rectangle instead of stretching it
    TexturePtr texture;  // set by code; wins over the sprite

    void visit(Fields& f) override;
    void emit(const UiEmit& e) override;
    // What the image draws with; nullptr for a plain rectangle.
    const Texture* currentTexture() const;
};

}  // namespace dive

#pragma once
// A texture shown through a window of texture coordinates: uvRect (x, y, width, height, in texture units; 1 is
// the whole texture). Moving the window scrolls the picture; the texture's wrap decides what lies past its edges
// (the compass strip repeats).
#include "platform/render/texture.hpp"
#include "platform/ui/sprites.hpp"
#include "platform/ui/ui_graphic.hpp"

namespace dive {

struct UvRect {
    float x = 0, y = 0, width = 1, height = 1;
    void visit(Fields& f) {
        f("x", x);
        f("y", y);
        f("width", width);
        f("height", height);
    }
    bool operator==(const UvRect&) const = default;
};

class RawImage : public UiGraphic {
public:
    TexturePtr texture;  // set by code; wins over the sprite
    SpriteShape sprite = SpriteShape::None;
    UvRect uvRect;

    void visit(Fields& f) override;
    void emit(const UiEmit& e) override;
    const Texture* currentTexture() const;
};

}  // namespace dive

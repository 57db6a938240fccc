#include "platform/ui/raw_image.hpp"

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(RawImage);

void RawImage::visit(Fields& f) {
    visitGraphic(f);
    f.enumField("sprite", sprite, kSpriteNames);
    f("uvRect", uvRect);
}

const Texture* RawImage::currentTexture() const {
    if (texture) return texture.get();
    return getSprite(sprite).texture.get();
}

void RawImage::emit(const UiEmit& e) {
    // Without a texture the window has nothing to show through; draw the colour, as an empty picture frame would.
    e.quad(e.placement.local, color, currentTexture(), {uvRect.x, uvRect.y},
           {uvRect.x + uvRect.width, uvRect.y + uvRect.height});
}

}  // namespace dive

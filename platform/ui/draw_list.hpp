#pragma once
// What the UI hands the renderer each frame: screen quads in drawing order (later quads on top).
// Texture coordinates: (0, 0) is the start of the texture's first pixel row (textures keep their bottom row first),
// so a quad drawn from uvMin at its min corner to uvMax at its max corner shows the image upright. Coordinates
// outside 0..1 repeat or clamp as the texture's wrap says (the compass strip scrolls that way).
#include <vector>

#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/texture.hpp"

namespace dive {

struct UiQuad {
    Vec2 min, max;  // pixels, origin bottom left
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    Color color = Color::white();  // multiplied with the texture; alpha includes the groups' opacity
    const Texture* texture = nullptr;  // nullptr draws plain colour
    bool alphaTexture = false;  // the texture's red channel is coverage (font atlases)
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

// Filled by the UI system during the render moment of the frame, before the renderer draws it.
UiDrawList& frameUiDrawList();

}  // namespace dive

#pragma once
// The built-in sprites: white shapes on clear, drawn at start-up so the game ships without image files. Tint them
// with the image's colour. Scene files name them by the strings in kSpriteNames.
//
// "compass" is a strip of one full turn that repeats sideways: the heading h sits at u = h / 360 + 0.5, so a
// window starting at u = yaw / 360 with width 1 shows the current heading in its middle.
#include <array>

#include "platform/render/texture.hpp"

namespace dive {

enum class SpriteShape {
    None, Rounded, Circle, Ring, Padlock, Speaker, SpeakerOff, Arrow, Compass, Close, Menu, Play, Marker, Count
};
inline constexpr const char* kSpriteNames[] = {"none",        "rounded", "circle",  "ring", "padlock",
                                               "speaker",     "speaker-off", "arrow", "compass", "close",
                                               "menu",        "play",    "marker"};
static_assert(std::size(kSpriteNames) == static_cast<size_t>(SpriteShape::Count));

struct Sprite {
    TexturePtr texture;
    // Pixels at each edge that must not stretch (the rounded corners); 0 when the sprite stretches whole.
    float border = 0;
};

// The sprite for a shape (drawn on first use); an empty Sprite for None.
const Sprite& getSprite(SpriteShape shape);
// Draws every built-in sprite now, so the first frame does not pay for it.
void prepareSprites();

}  // namespace dive

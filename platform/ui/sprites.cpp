/*
 * Hands out the built-in sprites by shape, drawing each at its first request and keeping it from
 * then on. getSprite uses the enum value as an index into two parallel arrays, the sprite and its
 * drawn flag; prepareSprites requests each value in turn to fill them early.
 */
#include "platform/ui/sprites.hpp"

#include "platform/ui/sprite_icons.hpp"

namespace dive {

namespace {

Sprite draw(SpriteShape s) {
    switch (s) {
        case SpriteShape::None: return {};
        case SpriteShape::Rounded: return drawRounded();
        case SpriteShape::Circle: return drawCircle();
        case SpriteShape::Ring: return drawRing();
        case SpriteShape::Padlock: return drawPadlock();
        case SpriteShape::Speaker: return drawSpeaker();
        case SpriteShape::SpeakerOff: return drawSpeakerOff();
        case SpriteShape::Arrow: return drawArrow();
        case SpriteShape::Compass: return drawCompass();
        case SpriteShape::Close: return drawClose();
        case SpriteShape::Menu: return drawMenu();
        case SpriteShape::Play: return drawPlay();
        case SpriteShape::Marker: return drawMarker();
        case SpriteShape::Count: break;
    }
    // Reached by Count and by values outside the enum. Leaving out a default case lets the
    // compiler warn when a new shape is not handled.
    return {};
}

struct Cache {
    std::array<Sprite, static_cast<size_t>(SpriteShape::Count)> sprites;
    std::array<bool, static_cast<size_t>(SpriteShape::Count)> drawn{};
};

// Kept to the end of the process and never destroyed: textures must not be released after the renderer's own
// statics are gone.
Cache& theCache() {
    static auto* c = new Cache();
    return *c;
}

}  // namespace

const Sprite& getSprite(SpriteShape shape) {
    static const Sprite kNone;
    auto i = static_cast<size_t>(shape);
    // A negative value becomes a huge size_t, so this one test rejects it along with Count.
    if (i >= static_cast<size_t>(SpriteShape::Count)) return kNone;
    Cache& c = theCache();
    // The flag, not the texture, tells whether a shape was drawn, since None yields an empty
    // sprite.
    if (!c.drawn[i]) {
        c.sprites[i] = draw(shape);
        c.drawn[i] = true;
    }
    return c.sprites[i];
}

void prepareSprites() {
    for (size_t i = 0; i < static_cast<size_t>(SpriteShape::Count); ++i) getSprite(static_cast<SpriteShape>(i));
}

}  // namespace dive

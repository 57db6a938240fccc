#include "platform/ui/sprites.hpp"

#include "platform/ui/sprite_icons.hpp"

namespace dive {

namespace {

Sprite Draw(SpriteShape s) {
    switch (s) {
        case SpriteShape::None: return {};
        case SpriteShape::Rounded: return DrawRounded();
        case SpriteShape::Circle: return DrawCircle();
        case SpriteShape::Ring: return DrawRing();
        case SpriteShape::Padlock: return DrawPadlock();
        case SpriteShape::Speaker: return DrawSpeaker();
        case SpriteShape::SpeakerOff: return DrawSpeakerOff();
        case SpriteShape::Arrow: return DrawArrow();
        case SpriteShape::Compass: return DrawCompass();
        case SpriteShape::Close: return DrawClose();
        case SpriteShape::Menu: return DrawMenu();
        case SpriteShape::Play: return DrawPlay();
        case SpriteShape::Marker: return DrawMarker();
        case SpriteShape::Count: break;
    }
    return {};
}

struct Cache {
    std::array<Sprite, static_cast<size_t>(SpriteShape::Count)> sprites;
    std::array<bool, static_cast<size_t>(SpriteShape::Count)> drawn{};
};

// Kept to the end of the process and never destroyed: textures must not be released after the renderer's own
// statics are gone.
Cache& TheCache() {
    static auto* c = new Cache();
    return *c;
}

}  // namespace

const Sprite& GetSprite(SpriteShape shape) {
    static const Sprite kNone;
    auto i = static_cast<size_t>(shape);
    if (i >= static_cast<size_t>(SpriteShape::Count)) return kNone;
    Cache& c = TheCache();
    if (!c.drawn[i]) {
        c.sprites[i] = Draw(shape);
        c.drawn[i] = true;
    }
    return c.sprites[i];
}

void PrepareSprites() {
    for (size_t i = 0; i < static_cast<size_t>(SpriteShape::Count); ++i) GetSprite(static_cast<SpriteShape>(i));
}

}  // namespace dive

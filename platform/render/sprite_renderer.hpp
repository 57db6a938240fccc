#pragma once
// A textured quad, `size` world units across (times the object's scale), that turns to face the camera unless
// `faceCamera` is off (then it lies in its object's x-y plane). Alpha-blended; colour alpha is the opacity.
#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
#include "platform/render/bounds.hpp"
#include "platform/render/registered.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/component.hpp"

namespace dive {

// A picture for a sprite: a texture and the part of it to show (texture units, origin bottom left).
struct Sprite {
    TexturePtr texture;
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    explicit operator bool() const { return texture != nullptr; }
};

class SpriteRenderer : public Component, public RegisteredMany<SpriteRenderer> {
public:
    SpriteRenderer();
    ~SpriteRenderer() override;

    Sprite sprite;
    Color color = Color::white();
    Vec2 size{1, 1};
    bool faceCamera = true;
    bool additive = false;  // glows (light spots) add instead of covering
    int sortingOrder = 0;   // among sprites at the same distance, higher draws later

    void visit(Fields& f) override;

    bool isVisible() const;
    Bounds worldBounds() const;

private:
    friend struct PlannerAccess;
    size_t slot_ = 0;
    uint64_t seenFrame_ = 0;
};

}  // namespace dive

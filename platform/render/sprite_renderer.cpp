/*
 * Keeps each sprite renderer registered from construction to destruction, lists its plain settings
 * for field visitors (the picture itself is not among them), and answers visibility and size
 * queries.
 */
#include "platform/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/render_target.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(SpriteRenderer);

SpriteRenderer::SpriteRenderer() {
    enter(this, slot_);
}
SpriteRenderer::~SpriteRenderer() {
    leave(this, slot_, &SpriteRenderer::slot_);
}

void SpriteRenderer::visit(Fields& f) {
    f("color", color);
    f("size", size);
    f("faceCamera", faceCamera);
    f("additive", additive);
    f("sortingOrder", sortingOrder);
}

// Zero means not seen yet, so a new sprite stays invisible even while the frame count is 0.
bool SpriteRenderer::isVisible() const {
    return seenFrame_ != 0 && seenFrame_ == RenderTarget::framesRendered();
}

Bounds SpriteRenderer::worldBounds() const {
    const SceneObject& o = object();
    Vec3 s = o.worldScale();
    // Facing the camera it may turn any way: a cube around the quad's largest reach.
    float r = 0.5f * std::sqrt(size.x * size.x * s.x * s.x + size.y * size.y * s.y * s.y);
    // A 3 by 4 quad at scale 1 has r = 2.5, so each side is 5.
    return Bounds(o.position(), Vec3(2 * r, 2 * r, 2 * r));
}

}  // namespace dive

// Sprite renderers a camera sees: quads facing it (or lying in their object's plane), always blended.
#include "platform/render/frame_planner.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

void sprites(const CameraView& view, DrawLists& lists) {
    for (SpriteRenderer* sr : SpriteRenderer::all()) {
        if (!sr->sprite || !sr->enabledAndActive()) continue;
        const SceneObject& o = sr->object();
        if (view.camera->cullsLayer(o.layer())) continue;
        const Bounds b = sr->worldBounds();
        if (!view.frustum.intersects(b)) continue;
        // Marked only once the tests above have passed, so a sprite this camera culls keeps the
        // mark it had.
        PlannerAccess::markSeen(*sr, view.plan->frame);
        const Vec3 s = o.worldScale();
        // Half extents, because the instance spans its centre plus and minus right and up: size 2
        // at scale 3 gives 0.5 * 2 * 3 = 3, a quad 6 across.
        const float hx = 0.5f * sr->size.x * s.x, hy = 0.5f * sr->size.y * s.y;
        SpriteDraw d;
        d.texture = sr->sprite.texture.get();
        d.additive = sr->additive;
        d.instance.center = o.position();
        d.instance.right = (sr->faceCamera ? view.right : o.right()) * hx;
        d.instance.up = (sr->faceCamera ? view.up : o.up()) * hy;
        d.instance.color = sr->color;
        d.instance.uvMin = sr->sprite.uvMin;
        d.instance.uvMax = sr->sprite.uvMax;
        // The squared distance orders sprites as the distance would, without a root. Texture and
        // blending go into the batch key because sortAndBatch takes both from a batch's first
        // sprite.
        lists.addSprite(d, SortKey::blended(RenderQueue::Transparent, (b.center - view.position).sqrLength(),
                                            sr->sortingOrder, SortKey::spriteBatch(d.texture->id(), d.additive)));
    }
}

}  // namespace dive::collectors

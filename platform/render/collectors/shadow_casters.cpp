// The sun's shadow map: an orthographic view along the sun over the region round the main camera where shadows
// can be seen, at a resolution that fits it, and the opaque renderers inside it that are big enough to cast.
#include <algorithm>
#include <cmath>

#include "platform/render/frame_planner.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

namespace {
constexpr float kShadowTexel = 0.06f;  // metres: a shadow edge as sharp as the 2048 map over 60 m once was
}  // namespace

void shadowCasters(FramePlan& plan, DrawLists& lists) {
    // Shadows go where the player looks: round the main camera (or the first one drawn), a little ahead of it.
    Camera* cam = Camera::main();
    const CameraPass* pass = nullptr;
    for (const CameraPass& c : plan.cameras)
        if (!cam || c.cameraSlot == cam->lifeSlot()) {
            pass = &c;
            break;
        }
    if (!pass) pass = &plan.cameras.front();
    // The region covers what the shadows can be seen on: out to where the fog has taken three quarters of
    // their contrast (under water), at most 30 m round. Whole metres, so the region (and its texels) change
    // seldom as the fog does with depth.
    const float seen = std::min(pass->farClip, plan.settings.fogDistanceFor(0.25f));
    const float radius = std::round(std::clamp(seen * 0.55f, 6.0f, 30.0f));
    // Texels of about kShadowTexel, in steps of 256, up to the quality level's largest map.
    const int wanted = static_cast<int>(std::ceil(2.0f * radius / kShadowTexel / 256.0f)) * 256;
    plan.shadow.size = std::clamp(wanted, 256, plan.shadow.size);
    Vec3 center = pass->position + pass->forward * (radius * 0.8f);
    const Vec3 dir = plan.sunDirection;
    const Quat lightRot = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // Snap the centre to whole texels in the light's view, so the shadow edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(plan.shadow.size);
    Vec3 local = Quat::inverse(lightRot) * center;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    center = lightRot * local;
    const float reach = 150.0f;  // casters up to this far sunwards of the region still throw shadows into it
    const Vec3 eye = center - dir * (radius + reach);
    const Mat4 view = Mat4::rotate(Quat::inverse(lightRot)) * Mat4::translate(-eye);
    plan.shadow.viewProj = Mat4::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + reach) * view;
    plan.shadow.center = center;
    plan.shadow.radius = radius;
    const Frustum volume = Frustum::fromMatrix(plan.shadow.viewProj);

    lists.clear();
    const float lodScale = QualitySettings::currentParams().lodDistanceScale;
    auto cast = [&](const MeshRenderer& r, bool test) {
        if (!r.castShadows || !r.mesh || !r.material || !r.enabledAndActive()) return;
        if (r.material->isTransparent() || r.mesh->triangles().empty() || !r.mesh->drawable()) return;
        const Bounds b = r.worldBounds();
        if (test && !volume.intersects(b)) return;
        // Too small to leave a mark of two texels: not worth a draw.
        if (std::max({b.extents.x, b.extents.y, b.extents.z}) < texel) return;
        // The level the camera sees, whole: a shadow does not need the fade.
        const Mesh* mesh = r.meshAt((b.center - pass->position).length() * lodScale);
        if (!mesh || mesh->triangles().empty() || !mesh->drawable()) return;
        MeshDraw d;
        d.renderer = &r;
        d.mesh = mesh;
        d.material = r.material.get();
        d.instance = {r.object().localToWorld(), r.color};
        d.mirrored = r.mirrored();
        lists.addMesh(d, {0, SortKey::meshBatch(0, d.mesh->id(), d.mirrored)}, false);
    };
    for (const MeshRenderer* r : RenderGrouping::loose()) cast(*r, true);
    for (const RenderGroup* g : RenderGroup::all()) {
        if (!g->object().activeInTree()) continue;
        Frustum::Overlap o = g->enabled() ? volume.classify(g->worldBounds()) : Frustum::Overlap::Partly;
        if (o == Frustum::Overlap::Outside) continue;
        for (const MeshRenderer* r : g->members()) cast(*r, o != Frustum::Overlap::Inside);
    }
    sortAndBatch(lists.opaque, lists, plan, {&plan.shadow.casters, nullptr, nullptr, nullptr});
    plan.shadow.active = !plan.shadow.casters.empty();
}

}  // namespace dive::collectors

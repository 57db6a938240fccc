// The sun's shadow map: an orthographic view along the sun over the region round the main camera where shadows
// can be seen, at a resolution that fits it, and the opaque renderers inside it that are big enough to cast;
// then which of the drawn batches can fall in their shadows at all.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/render/frame_planner.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_group.hpp"
#include "platform/render/render_options.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

namespace {
constexpr float kShadowTexel = 0.06f;  // metres: a shadow edge as sharp as the 2048 map over 60 m once was
constexpr int kCells = 32;             // the receivers' test looks at the map in this many cells a side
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

// The shadow map holds nothing but its casters, so a surface that no caster stands sunwards of finds the map
// clear at every look-up and comes out fully lit. Such batches draw with the variant of their shader that leaves
// the look-ups out (four filtered depth comparisons a pixel, a fifth to a third of level1's High frame on a
// software rasteriser, which pays for them on every pixel, shadowed or not) and look exactly the same. The test is on
// boxes in the light's clip space, over a coarse grid of the map: each cell keeps the sunward-most depth of the
// casters that touch it; a receiver is shadowed when a cell it covers holds a caster nearer the sun than its
// own farthest point.
void shadowReceivers(FramePlan& plan) {
    const ShadowPass& sh = plan.shadow;
    auto markAll = [&plan](auto&& shadowed) {
        for (CameraPass& c : plan.cameras) {
            for (MeshBatch& b : c.opaque) b.sunShadowed = shadowed(b);
            for (MeshBatch& b : c.blendedMeshes) b.sunShadowed = shadowed(b);
        }
    };
    if (!sh.active || !RenderOptions::get().shadowReceiverTest) {
        markAll([&sh](const MeshBatch&) { return sh.active; });
        return;
    }
    // What a look-up reaches beyond the point itself, in texels: the push along the normal (3), the four taps
    // (0.7 out) and their linear filter (1), and a spare one. In clip space a texel is 2 / size.
    const float texel = 2.0f / static_cast<float>(sh.size);
    const float pad = 6.0f * texel;
    // The push along the normal (3 r / size, half a texel to spare) moves the looked-up depth too; clip depth
    // changes by the length of the matrix's depth row per metre.
    const Mat4& vp = sh.viewProj;
    const float depthPad =
        3.5f * sh.radius / static_cast<float>(sh.size) * Vec3(vp.m[0][2], vp.m[1][2], vp.m[2][2]).length();
    auto cellRange = [](float lo, float hi, int& a, int& b) {
        a = std::clamp(static_cast<int>(std::floor((lo + 1.0f) * 0.5f * kCells)), 0, kCells - 1);
        b = std::clamp(static_cast<int>(std::floor((hi + 1.0f) * 0.5f * kCells)), 0, kCells - 1);
        return hi >= -1.0f && lo <= 1.0f;
    };
    // An instance's box in the light's clip space, widened by `widen` across: the map cells it covers and its
    // depth range. False when it lies off the map.
    struct Cells {
        int x0, x1, y0, y1;
        float nearZ, farZ;
    };
    auto cellsOf = [&](const MeshBatch& b, uint32_t i, float widen, Cells& c) {
        const Bounds box = b.mesh->bounds().transformed(sh.viewProj * plan.instances[b.firstInstance + i].model);
        const Vec3 lo = box.min() - Vec3(widen, widen, 0), hi = box.max() + Vec3(widen, widen, 0);
        c.nearZ = lo.z;
        c.farZ = hi.z;
        return cellRange(lo.x, hi.x, c.x0, c.x1) && cellRange(lo.y, hi.y, c.y0, c.y1);
    };
    std::array<float, kCells * kCells> nearest;
    nearest.fill(std::numeric_limits<float>::infinity());
    for (const MeshBatch& b : sh.casters)
        for (uint32_t i = 0; i < b.instanceCount; ++i) {
            Cells c;
            if (!cellsOf(b, i, pad, c)) continue;
            for (int y = c.y0; y <= c.y1; ++y)
                for (int x = c.x0; x <= c.x1; ++x) nearest[y * kCells + x] = std::min(nearest[y * kCells + x], c.nearZ);
        }
    markAll([&](const MeshBatch& b) {
        for (uint32_t i = 0; i < b.instanceCount; ++i) {
            Cells c;
            if (!cellsOf(b, i, 0.0f, c)) continue;
            const float far = c.farZ + depthPad;
            for (int y = c.y0; y <= c.y1; ++y)
                for (int x = c.x0; x <= c.x1; ++x)
                    if (nearest[y * kCells + x] < far) return true;
        }
        return false;
    });
}

}  // namespace dive::collectors

/*
 * Turns the scene's cameras into one frame's draws. build() empties the plan, copies in the
 * frame's settings and sun, then has planCamera() handle one camera after another: collectors fill
 * the shared lists_, and sortAndBatch() orders them and writes batches into the camera's pass and
 * instances into arrays common to the whole plan. Shadow casters, shadow receivers and the UI
 * follow; the receivers' test reads both the cameras' batches and the casters, so it needs both
 * finished. The statistics come last, counted from the completed plan.
 */
#include "platform/render/frame_planner.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_group.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

namespace {

// What fills each camera's lists, in this order; then what each camera adds after its lists are batched.
constexpr CameraCollector kCameraCollectors[] = {collectors::meshes, collectors::sprites, collectors::projectors};
// These get the lists as const: they can write to the camera's pass through the view, but can add
// no items, which would come too late to be batched.
constexpr PassCollector kPassCollectors[] = {collectors::flare};

}  // namespace

// Empties what is appended to during a frame. The plain fields of the camera passes stay as they
// were, so planCamera() has to set them anew each time.
void FramePlan::clear() {
    instances.clear();
    sprites.clear();
    // A fresh pass is inactive, so in a frame without a shadow map shadowReceivers marks every
    // batch as unshadowed.
    shadow = ShadowPass{};
    // Keep the passes' vectors (and their capacity) for the next frame.
    for (auto& c : cameras) {
        c.opaque.clear();
        c.blendedMeshes.clear();
        c.spriteBatches.clear();
        c.blended.clear();
        c.light = ProjectedLight{};
        c.projectors.clear();
        c.flare = FlarePass{};
    }
    uiBatches.clear();
    stats = RenderStats{};
    ui = nullptr;
}

// Items hold indices into meshes and sprites, so all four vectors must be emptied together. Their
// capacity stays for the next camera.
void DrawLists::clear() {
    opaque.clear();
    blended.clear();
    meshes.clear();
    sprites.clear();
}

// Opaque and blended items share the one meshes array. The index is the array's size before the
// push below, which is the slot the draw then takes.
void DrawLists::addMesh(const MeshDraw& d, SortKey key, bool blendedList) {
    (blendedList ? blended : opaque).push_back({key, DrawKind::Mesh, static_cast<uint32_t>(meshes.size())});
    meshes.push_back(d);
}

void DrawLists::addSprite(const SpriteDraw& d, SortKey key) {
    blended.push_back({key, DrawKind::Sprite, static_cast<uint32_t>(sprites.size())});
    sprites.push_back(d);
}

// The sign of the determinant of the upper 3x3 part; translation plays no part. Scale (-1, 1, 1)
// gives cross(a, b) = (0, 0, -1) and a dot product of -1, so mirrored; two negative axes give +1
// and cancel out.
bool isMirrored(const Mat4& m) {
    Vec3 a{m.m[0][0], m.m[0][1], m.m[0][2]}, b{m.m[1][0], m.m[1][1], m.m[1][2]},
        c{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Vec3::dot(Vec3::cross(a, b), c) < 0.0f;
}

// A broken mesh is a content bug: say so once per change of the mesh, not every frame.
bool meshDrawable(const Mesh& mesh) {
    if (mesh.drawable()) return true;
    static std::unordered_map<uint32_t, uint64_t> warned;
    auto it = warned.find(mesh.id());
    // Warns for a mesh not met before or changed since its last warning: one broken at version 3
    // is reported once, then again only if it is still broken at another version.
    if (it == warned.end() || it->second != mesh.version()) {
        warned[mesh.id()] = mesh.version();
        logWarning("render: mesh '", mesh.name(), "' is not drawn: ", mesh.validate());
    }
    return false;
}

// The mark is written through a const reference, hence the cast; it holds only for renderers that
// were not themselves created const.
void PlannerAccess::markSeen(const MeshRenderer& r, uint64_t frame) {
    const_cast<MeshRenderer&>(r).seenFrame_ = frame;
}
void PlannerAccess::markSeen(const SpriteRenderer& r, uint64_t frame) {
    const_cast<SpriteRenderer&>(r).seenFrame_ = frame;
}

void sortAndBatch(std::vector<DrawItem>& items, const DrawLists& lists, FramePlan& plan, const BatchTargets& out) {
    // Only the small items move; the draws they index stay in place, so the indices remain good.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    const bool instancing = plan.instancing;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        // Only direct neighbours merge: batch keys A A B A give three batches, of 2, 1 and 1
        // instances. The kind must match too, as the two kinds go to different targets and back()
        // has to be the batch just opened. Without instancing every item gets a batch of its own.
        const bool merge = instancing && i > 0 && items[i - 1].kind == it.kind && items[i - 1].key.batch == it.key.batch;
        switch (it.kind) {
            case DrawKind::Mesh: {
                const MeshDraw& d = lists.meshes[it.index];
                if (!merge) {
                    if (out.sequence) out.sequence->push_back({DrawKind::Mesh, static_cast<uint32_t>(out.meshes->size())});
                    // The batch's state comes from its first draw alone, so draws that differ in
                    // anything their pass relies on need different batch keys.
                    MeshBatch b;
                    b.mesh = d.mesh;
                    b.material = out.materialOverride ? out.materialOverride : d.material;
                    // Taken before this draw's instance is appended, so it points at that
                    // instance; merged draws append right behind it, which keeps a batch's
                    // instances contiguous.
                    b.firstInstance = static_cast<uint32_t>(plan.instances.size());
                    b.mirrored = d.mirrored;
                    b.dithered = d.dithered;
                    b.projected = d.projected && !out.materialOverride;
                    // Only a list with a sequence, a blended one, can qualify; opaque batches stay
                    // at full resolution.
                    b.lowResolution = out.sequence && RenderOptions::get().lowResolution &&
                                      b.material->blend == BlendMode::Additive &&
                                      b.material->getFloat("_LowResolution") > 0.5f;
                    out.meshes->push_back(b);
                }
                plan.instances.push_back(d.instance);
                ++out.meshes->back().instanceCount;
                break;
            }
            case DrawKind::Sprite: {
                const SpriteDraw& d = lists.sprites[it.index];
                if (!merge) {
                    if (out.sequence) out.sequence->push_back({DrawKind::Sprite, static_cast<uint32_t>(out.sprites->size())});
                    SpriteBatch b;
                    b.texture = d.texture;
                    b.additive = d.additive;
                    b.first = static_cast<uint32_t>(plan.sprites.size());
                    out.sprites->push_back(b);
                }
                plan.sprites.push_back(d.instance);
                ++out.sprites->back().count;
                break;
            }
        }
    }
}

void FramePlanner::build(FramePlan& plan, uint64_t frame, int width, int height, const UiDrawList* ui) {
    // Has to come first: it also resets the statistics and the UI pointer, which are filled in
    // below.
    plan.clear();
    plan.frame = frame;
    plan.width = width;
    plan.height = height;
    plan.time = time::gameSeconds();
    plan.instancing = RenderOptions::get().instancing;
    const QualitySettings::LevelParams q = QualitySettings::currentParams();
    plan.msaaSamples = q.msaaSamples;
    // Edge smoothing stands in for multisampling, so a level with both set gets multisampling
    // alone.
    plan.edgeFilter = q.edgeFilter && q.msaaSamples == 0;
    plan.keepPicture = screenshotPending();
    plan.settings = RenderSettings::get();
    plan.ui = ui;
    plan.stats.frame = frame;
    if (Light* sun = Light::sun()) {
        plan.hasSun = true;
        Vec3 d = sun->direction().normalized();
        // A zero vector cannot orient the shadow map's view, so straight down takes its place.
        plan.sunDirection = d == Vec3{} ? Vec3::down() : d;
        plan.sunColor = sun->color * std::max(sun->intensity, 0.0f);
        plan.sunColor.a = 1.0f;
    } else {
        // clear() leaves the sun's fields alone, so without this branch the last frame's sun would
        // linger.
        plan.hasSun = false;
        plan.sunColor = Color::black();
    }

    RenderGrouping::update();
    std::vector<Camera*> cams = Camera::allCameras();
    // Sized once before planning, because planCamera() holds references into this vector that a
    // later resize could invalidate.
    plan.cameras.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) planCamera(plan, *cams[i], static_cast<uint32_t>(i));
    if (q.shadowMapSize > 0 && plan.hasSun && !cams.empty()) {
        // An upper limit, which shadowCasters lowers to what the region needs: a radius of 30 m
        // asks for 60 / 0.06 = 1000 texels, rounded up to 1024, even where the level allows 2048.
        // It reuses lists_ as scratch, so the cameras must be done with it.
        plan.shadow.size = q.shadowMapSize;
        collectors::shadowCasters(plan, lists_);
    }
    // Runs even without a shadow map, since sunShadowed starts out true and has to be cleared.
    collectors::shadowReceivers(plan);
    collectors::ui(plan);

    // Count from the plan itself, exactly as the GL backend will issue it.
    RenderStats& s = plan.stats;
    s.cameras = static_cast<int>(plan.cameras.size());
    // Samples plus one more pass for edge smoothing: 1920 x 1080 with smoothing and no
    // multisampling counts 2 x 2073600 = 4147200, before the shadow map's own texels. The 64-bit
    // start keeps the product from overflowing an int.
    s.pixels = int64_t{plan.width} * plan.height * (std::max(plan.msaaSamples, 1) + (plan.edgeFilter ? 1 : 0)) +
               (plan.shadow.active ? int64_t{plan.shadow.size} * plan.shadow.size : 0);
    auto countBatch = [&s](const MeshBatch& b) {
        ++s.drawCalls;
        if (b.instanceCount > 1) ++s.instancedDraws;
        s.triangles += b.mesh->triangleCount() * static_cast<int>(b.instanceCount);
    };
    auto countReceivers = [&s](const MeshBatch& b) {
        if (b.sunShadowed) s.shadowReceivers += static_cast<int>(b.instanceCount);
    };
    for (const CameraPass& c : plan.cameras) {
        for (const auto& b : c.opaque) {
            countBatch(b);
            if (b.projected && c.light.active) s.projectorReceivers += static_cast<int>(b.instanceCount);
            countReceivers(b);
            if (b.dithered) s.fadingInstances += static_cast<int>(b.instanceCount);
            s.instances += static_cast<int>(b.instanceCount);
        }
        for (const auto& b : c.blendedMeshes) {
            countBatch(b);
            countReceivers(b);
            if (b.dithered) s.fadingInstances += static_cast<int>(b.instanceCount);
            s.instances += static_cast<int>(b.instanceCount);
        }
        for (const auto& b : c.spriteBatches) {
            ++s.drawCalls;
            if (b.count > 1) ++s.instancedDraws;
            s.triangles += 2 * static_cast<int>(b.count);
            s.sprites += static_cast<int>(b.count);
        }
        // These draw surfaces over again, so they add draw calls and triangles but leave
        // s.instances alone.
        for (const auto& p : c.projectors)
            for (const auto& b : p.receivers) {
                countBatch(b);
                s.projectorReceivers += static_cast<int>(b.instanceCount);
            }
        if (c.clear == ClearMode::Skybox) {
            ++s.drawCalls;
            s.triangles += 1;
        }
        if (c.flare.active) {
            s.drawCalls += 2;  // the occlusion probe and the flare sprites
            // Two triangles for the probe, then two per flare sprite: 2 + 2 * 6 = 14 with ghosts,
            // 4 without.
            s.triangles += 2 + 2 * (c.flare.ghosts ? 6 : 1);
        }
    }
    for (const auto& b : plan.shadow.casters) {
        countBatch(b);
        s.shadowCasters += static_cast<int>(b.instanceCount);
    }
    for (const auto& b : plan.uiBatches) {
        ++s.drawCalls;
        s.triangles += 2 * static_cast<int>(b.count);
        s.uiQuads += static_cast<int>(b.count);
    }
}

void FramePlanner::planCamera(FramePlan& plan, Camera& cam, uint32_t index) {
    CameraPass& pass = plan.cameras[index];
    // shadowCasters finds the main camera's pass by this slot, not by its index in the list.
    pass.cameraSlot = cam.lifeSlot();
    pass.rect = cam.pixelRect();
    pass.clear = cam.clearMode;
    pass.background = cam.backgroundColor;
    pass.view = cam.worldToCameraMatrix();
    pass.proj = cam.projectionMatrix();
    pass.viewProj = pass.proj * pass.view;
    const SceneObject& camObj = cam.object();
    const Quat camRot = camObj.rotation();
    pass.position = camObj.position();
    pass.forward = camRot * Vec3::forward();
    pass.nearClip = cam.nearClip;
    pass.farClip = cam.farClip;

    CameraView view;
    view.camera = &cam;
    view.pass = &pass;
    view.plan = &plan;
    view.frustum = Frustum::fromMatrix(pass.viewProj);
    view.position = pass.position;
    view.forward = pass.forward;
    view.right = camRot * Vec3::right();
    view.up = camRot * Vec3::up();
    // Fully fogged things vanish only against a background of the fog colour.
    const Color fc = plan.settings.fogColor, bg = cam.backgroundColor;
    // Equal to within half a step of an 8-bit channel, about 0.002: 0.500 and 0.501 match, 0.500
    // and 0.503 do not. A skybox never qualifies.
    const bool fogBackground = cam.clearMode == ClearMode::SolidColor && std::fabs(fc.r - bg.r) < 0.5f / 255 &&
                               std::fabs(fc.g - bg.g) < 0.5f / 255 && std::fabs(fc.b - bg.b) < 0.5f / 255;
    view.fogReach = fogBackground ? plan.settings.fogReach() : std::numeric_limits<float>::infinity();
    view.lodScale = QualitySettings::currentParams().lodDistanceScale;

    lists_.clear();
    for (CameraCollector collect : kCameraCollectors) collect(view, lists_);
    // No sprite target is needed, as addSprite() puts sprites in the blended list alone.
    sortAndBatch(lists_.opaque, lists_, plan, {&pass.opaque, nullptr, nullptr, nullptr});
    // Meshes and sprites are sorted together here but batched into separate vectors; pass.blended
    // records how they interleave, so the drawing order survives.
    sortAndBatch(lists_.blended, lists_, plan, {&pass.blendedMeshes, &pass.spriteBatches, &pass.blended, nullptr});
    for (PassCollector collect : kPassCollectors) collect(view, lists_);
}

}  // namespace dive

#include <algorithm>
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/render/frame_plan.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/projector.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

void FramePlan::clear() {
    instances.clear();
    sprites.clear();
    shadow = ShadowPass{};
    // Keep the passes' vectors (and their capacity) for the next frame.
    for (auto& c : cameras) {
        c.opaque.clear();
        c.blendedMeshes.clear();
        c.spriteBatches.clear();
        c.blended.clear();
        c.projectors.clear();
        c.flare = FlarePass{};
    }
    uiBatches.clear();
    stats = RenderStats{};
    ui = nullptr;
}

static bool isMirrored(const Mat4& m) {
    Vec3 a{m.m[0][0], m.m[0][1], m.m[0][2]}, b{m.m[1][0], m.m[1][1], m.m[1][2]},
        c{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Vec3::dot(Vec3::cross(a, b), c) < 0.0f;
}

static uint64_t meshKey(const Mesh* mesh, bool mirrored) {
    return (static_cast<uint64_t>(mesh->id()) << 1) | (mirrored ? 1u : 0u);
}

// A new draw of `renderer`'s mesh and material; its instances are the next ones added to the plan.
static MeshBatch batchFor(const MeshRenderer& renderer, uint64_t key, const FramePlan& plan) {
    MeshBatch mb;
    mb.mesh = renderer.mesh.get();
    mb.material = renderer.material.get();
    mb.firstInstance = static_cast<uint32_t>(plan.instances.size());
    mb.mirrored = (key & 1u) != 0;
    return mb;
}

// A broken mesh is a content bug: say so once per change of the mesh, not every frame.
static bool drawable(const Mesh& mesh) {
    if (mesh.drawable()) return true;
    static std::unordered_map<uint32_t, uint64_t> warned;
    auto it = warned.find(mesh.id());
    if (it == warned.end() || it->second != mesh.version()) {
        warned[mesh.id()] = mesh.version();
        logWarning("render: mesh '", mesh.name(), "' is not drawn: ", mesh.validate());
    }
    return false;
}

void FramePlanner::build(FramePlan& plan, uint64_t frame, int width, int height, const UiDrawList* ui) {
    plan.clear();
    plan.frame = frame;
    plan.width = width;
    plan.height = height;
    plan.time = time::gameSeconds();
    plan.instancing = RenderOptions::get().instancing;
    QualitySettings::LevelParams q = QualitySettings::currentParams();
    plan.msaaSamples = q.msaaSamples;
    plan.settings = RenderSettings::get();
    plan.ui = ui;
    plan.stats.frame = frame;
    if (Light* sun = Light::sun()) {
        plan.hasSun = true;
        Vec3 d = sun->direction().normalized();
        plan.sunDirection = d == Vec3{} ? Vec3::down() : d;
        plan.sunColor = sun->color * std::max(sun->intensity, 0.0f);
        plan.sunColor.a = 1.0f;
    } else {
        plan.hasSun = false;
        plan.sunColor = Color::black();
    }

    std::vector<Camera*> cams = Camera::allCameras();
    plan.cameras.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) planCamera(plan, *cams[i], static_cast<uint32_t>(i));
    if (q.shadowMapSize > 0 && plan.hasSun && !cams.empty()) {
        plan.shadow.size = q.shadowMapSize;
        planShadow(plan);
    }
    planUi(plan);

    // Count from the plan itself, exactly as the GL backend will issue it.
    RenderStats& s = plan.stats;
    s.cameras = static_cast<int>(plan.cameras.size());
    auto countBatch = [&s](const MeshBatch& b) {
        ++s.drawCalls;
        if (b.instanceCount > 1) ++s.instancedDraws;
        s.triangles += b.mesh->triangleCount() * static_cast<int>(b.instanceCount);
    };
    for (const CameraPass& c : plan.cameras) {
        for (const auto& b : c.opaque) {
            countBatch(b);
            s.instances += static_cast<int>(b.instanceCount);
        }
        for (const auto& b : c.blendedMeshes) {
            countBatch(b);
            s.instances += static_cast<int>(b.instanceCount);
        }
        for (const auto& b : c.spriteBatches) {
            ++s.drawCalls;
            if (b.count > 1) ++s.instancedDraws;
            s.triangles += 2 * static_cast<int>(b.count);
            s.sprites += static_cast<int>(b.count);
        }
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
    pass.cameraSlot = cam.lifeSlot();
    pass.rect = cam.pixelRect();
    pass.clear = cam.clearMode;
    pass.background = cam.backgroundColor;
    pass.view = cam.worldToCameraMatrix();
    pass.proj = cam.projectionMatrix();
    pass.viewProj = pass.proj * pass.view;
    const SceneObject& camObj = cam.object();
    pass.position = camObj.position();
    Quat camRot = camObj.rotation();
    pass.forward = camRot * Vec3::forward();
    pass.nearClip = cam.nearClip;
    pass.farClip = cam.farClip;
    const Frustum frustum = Frustum::fromMatrix(pass.viewProj);
    const bool instancing = plan.instancing;

    opaque_.clear();
    blended_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh || !r->material || !r->enabledAndActive()) continue;
        const SceneObject& o = r->object();
        if (cam.cullsLayer(o.layer())) continue;
        if (r->mesh->triangles().empty() || !drawable(*r->mesh)) continue;
        Bounds b = r->worldBounds();
        if (!frustum.intersects(b)) {
            ++plan.stats.culledRenderers;
            continue;
        }
        ++plan.stats.visibleRenderers;
        r->seenFrame_ = plan.frame;
        const Material* m = r->material.get();
        bool mirrored = isMirrored(o.localToWorld());
        Item it;
        it.key = (static_cast<uint64_t>(m->id()) << 33) | meshKey(r->mesh.get(), mirrored);
        it.queue = static_cast<uint32_t>(std::max(m->renderQueue, 0));
        it.distance = (b.center - pass.position).sqrLength();
        it.renderer = r;
        it.sprite = nullptr;
        (m->isTransparent() ? blended_ : opaque_).push_back(it);
    }
    // Camera-space axes for sprites that face the camera.
    const Vec3 camRight = camRot * Vec3::right(), camUp = camRot * Vec3::up();
    for (SpriteRenderer* sr : SpriteRenderer::all()) {
        if (!sr->sprite || !sr->enabledAndActive()) continue;
        const SceneObject& o = sr->object();
        if (cam.cullsLayer(o.layer())) continue;
        Bounds b = sr->worldBounds();
        if (!frustum.intersects(b)) continue;
        sr->seenFrame_ = plan.frame;
        Item it;
        it.key = (static_cast<uint64_t>(sr->sprite.texture->id()) << 1) | (sr->additive ? 1u : 0u);
        it.queue = RenderQueue::Transparent;
        it.distance = (b.center - pass.position).sqrLength();
        it.renderer = nullptr;
        it.sprite = sr;
        blended_.push_back(it);
    }

    auto addInstance = [&plan](const MeshRenderer* r) {
        plan.instances.push_back({r->object().localToWorld(), r->color});
    };

    // Opaque: by queue, then material, then mesh, so equal pairs sit next to each other and merge.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.key < b.key;
    });
    for (size_t i = 0; i < opaque_.size(); ++i) {
        const Item& it = opaque_[i];
        bool merge = instancing && i > 0 && opaque_[i - 1].key == it.key && opaque_[i - 1].queue == it.queue;
        if (!merge) pass.opaque.push_back(batchFor(*it.renderer, it.key, plan));
        addInstance(it.renderer);
        ++pass.opaque.back().instanceCount;
    }

    // Blended: by queue, then far to near; neighbours that can share a draw do.
    std::stable_sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance) return a.distance > b.distance;
        int oa = a.sprite ? a.sprite->sortingOrder : 0, ob = b.sprite ? b.sprite->sortingOrder : 0;
        return oa < ob;
    });
    for (size_t i = 0; i < blended_.size(); ++i) {
        const Item& it = blended_[i];
        const Item* prev = i > 0 ? &blended_[i - 1] : nullptr;
        bool merge =
            instancing && prev && (prev->sprite != nullptr) == (it.sprite != nullptr) && prev->key == it.key;
        if (it.sprite) {
            if (!merge) {
                SpriteBatch sb;
                sb.texture = it.sprite->sprite.texture.get();
                sb.additive = it.sprite->additive;
                sb.first = static_cast<uint32_t>(plan.sprites.size());
                pass.blended.push_back({true, static_cast<uint32_t>(pass.spriteBatches.size())});
                pass.spriteBatches.push_back(sb);
            }
            const SpriteRenderer& sr = *it.sprite;
            const SceneObject& o = sr.object();
            Vec3 s = o.worldScale();
            float hx = 0.5f * sr.size.x * s.x, hy = 0.5f * sr.size.y * s.y;
            SpriteInstance si;
            si.center = o.position();
            si.right = (sr.faceCamera ? camRight : o.right()) * hx;
            si.up = (sr.faceCamera ? camUp : o.up()) * hy;
            si.color = sr.color;
            si.uvMin = sr.sprite.uvMin;
            si.uvMax = sr.sprite.uvMax;
            plan.sprites.push_back(si);
            ++pass.spriteBatches.back().count;
        } else {
            if (!merge) {
                pass.blended.push_back({false, static_cast<uint32_t>(pass.blendedMeshes.size())});
                pass.blendedMeshes.push_back(batchFor(*it.renderer, it.key, plan));
            }
            addInstance(it.renderer);
            ++pass.blendedMeshes.back().instanceCount;
        }
    }

    // Projectors: their texture goes again over every lit, opaque surface this camera sees inside their
    // volume.
    for (Projector* p : Projector::all()) {
        if (!p->enabledAndActive() || !p->material || !p->material->getTexture("_ShadowTex")) continue;
        Bounds pb = p->worldBounds();
        Frustum pf = p->frustum();
        std::vector<std::pair<uint64_t, const MeshRenderer*>> receivers;
        for (const Item& it : opaque_) {
            const MeshRenderer* r = it.renderer;
            if (r->material->shader() != "Lit") continue;
            if (p->ignoreLayers & (1 << (r->object().layer() & 31))) continue;
            Bounds b = r->worldBounds();
            if (!pb.intersects(b) || !pf.intersects(b)) continue;
            receivers.push_back({it.key & ((uint64_t{1} << 33) - 1), r});
        }
        if (receivers.empty()) continue;
        std::sort(receivers.begin(), receivers.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        ProjectorPass pp;
        pp.material = p->material.get();
        pp.viewProj = p->viewProjectionMatrix();
        pp.direction = p->object().forward();
        pp.tiling = p->tiling;
        for (size_t i = 0; i < receivers.size(); ++i) {
            bool merge = instancing && i > 0 && receivers[i - 1].first == receivers[i].first;
            if (!merge) {
                MeshBatch mb;
                mb.mesh = receivers[i].second->mesh.get();
                mb.material = pp.material;
                mb.firstInstance = static_cast<uint32_t>(plan.instances.size());
                mb.mirrored = (receivers[i].first & 1u) != 0;
                pp.receivers.push_back(mb);
            }
            addInstance(receivers[i].second);
            ++pp.receivers.back().instanceCount;
        }
        pass.projectors.push_back(std::move(pp));
    }

    // The sun glare: where the sun sits on screen, fading out as it leaves the view.
    if (cam.lensFlare && plan.hasSun) {
        Vec4 clip = pass.viewProj * Vec4(-plan.sunDirection, 0.0f);
        if (clip.w > 1e-4f) {
            Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
            float edge = std::max(std::fabs(ndc.x), std::fabs(ndc.y));
            if (edge < 1.4f) {
                pass.flare.active = true;
                pass.flare.sunNdc = ndc;
                pass.flare.strength = std::clamp((1.4f - edge) / 0.4f, 0.0f, 1.0f);
                pass.flare.ghosts = QualitySettings::currentParams().flareGhosts;
                pass.flare.color = plan.sunColor;
            }
        }
    }
}

void FramePlanner::planShadow(FramePlan& plan) {
    // Shadows go where the player looks: round the main camera (or the first one drawn), a little ahead of
    // it.
    Camera* cam = Camera::main();
    const CameraPass* pass = nullptr;
    for (const CameraPass& c : plan.cameras)
        if (!cam || c.cameraSlot == cam->lifeSlot()) {
            pass = &c;
            break;
        }
    if (!pass) pass = &plan.cameras.front();
    const float radius = std::clamp(pass->farClip * 0.5f, 5.0f, 60.0f);
    Vec3 center = pass->position + pass->forward * (radius * 0.8f);
    const Vec3 dir = plan.sunDirection;
    const Quat lightRot = Quat::lookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    // Snap the centre to whole texels in the light's view, so the shadow edges do not crawl as the camera
    // moves.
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

    std::vector<std::pair<uint64_t, const MeshRenderer*>> casters;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->castShadows || !r->mesh || !r->material || !r->enabledAndActive()) continue;
        if (r->material->isTransparent() || r->mesh->triangles().empty() || !r->mesh->drawable()) continue;
        Bounds b = r->worldBounds();
        if (!volume.intersects(b)) continue;
        casters.push_back({meshKey(r->mesh.get(), isMirrored(r->object().localToWorld())), r});
    }
    std::sort(casters.begin(), casters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < casters.size(); ++i) {
        bool merge = plan.instancing && i > 0 && casters[i - 1].first == casters[i].first;
        if (!merge) {
            MeshBatch mb;
            mb.mesh = casters[i].second->mesh.get();
            mb.material = casters[i].second->material.get();
            mb.firstInstance = static_cast<uint32_t>(plan.instances.size());
            mb.mirrored = (casters[i].first & 1u) != 0;
            plan.shadow.casters.push_back(mb);
        }
        plan.instances.push_back({casters[i].second->object().localToWorld(), casters[i].second->color});
        ++plan.shadow.casters.back().instanceCount;
    }
    plan.shadow.active = !plan.shadow.casters.empty();
}

void FramePlanner::planUi(FramePlan& plan) {
    if (!plan.ui) return;
    const auto& quads = plan.ui->quads;
    for (size_t i = 0; i < quads.size(); ++i) {
        const UiQuad& q = quads[i];
        bool merge =
            i > 0 && quads[i - 1].texture == q.texture && quads[i - 1].alphaTexture == q.alphaTexture;
        if (!merge) plan.uiBatches.push_back({q.texture, q.alphaTexture, static_cast<uint32_t>(i), 0});
        ++plan.uiBatches.back().count;
    }
}

}  // namespace dive

// Projectors: their texture goes over every lit, opaque surface the camera sees inside their volume. The first
// one is a light of the lit shader (the draws it reaches are marked and batch apart); any further one draws
// those surfaces again with its texture, added on top.
#include "platform/render/frame_planner.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/projector.hpp"
#include "platform/render/render_options.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

void projectors(const CameraView& view, DrawLists& lists) {
    FramePlan& plan = *view.plan;
    std::vector<DrawItem> receivers;
    bool lightTaken = !RenderOptions::get().projectedLight;
    for (Projector* p : Projector::all()) {
        if (!p->enabledAndActive() || !p->material || !p->material->getTexture("_ShadowTex")) continue;
        const Bounds pb = p->worldBounds();
        const Frustum pf = p->frustum();
        const bool asLight = !lightTaken;
        receivers.clear();
        for (DrawItem& it : lists.opaque) {
            if (it.kind != DrawKind::Mesh) continue;
            MeshDraw& d = lists.meshes[it.index];
            if (d.material->shader() != "Lit") continue;
            if (p->ignoreLayers & (1 << (d.renderer->object().layer() & 31))) continue;
            const Bounds b = d.renderer->worldBounds();
            if (!pb.intersects(b) || !pf.intersects(b)) continue;
            if (asLight) {
                d.projected = true;
                it.key.batch = SortKey::meshBatch(d.material->id(), d.mesh->id(), d.mirrored, d.dithered, true);
                continue;
            }
            // Drawn with the projector's material: only the mesh parts the batch.
            receivers.push_back(
                {{0, SortKey::meshBatch(0, d.mesh->id(), d.mirrored, d.dithered)}, DrawKind::Mesh, it.index});
        }
        const Material& m = *p->material;
        if (asLight) {
            lightTaken = true;
            ProjectedLight& l = view.pass->light;
            l.active = true;
            l.texture = m.getTexture("_ShadowTex").get();
            l.viewProj = p->viewProjectionMatrix();
            l.direction = p->object().forward();
            l.tiling = p->tiling;
            const Color c = m.getColor("_Color");
            const float k = c.a * m.getFloat("_Intensity", 1.0f);
            l.color = Color(c.r * k, c.g * k, c.b * k, 1.0f);
            continue;
        }
        if (receivers.empty()) continue;
        ProjectorPass pp;
        pp.material = p->material.get();
        pp.viewProj = p->viewProjectionMatrix();
        pp.direction = p->object().forward();
        pp.tiling = p->tiling;
        sortAndBatch(receivers, lists, plan, {&pp.receivers, nullptr, nullptr, pp.material});
        view.pass->projectors.push_back(std::move(pp));
    }
}

}  // namespace dive::collectors

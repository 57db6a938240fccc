// Projectors: their texture goes again over every lit, opaque surface the camera sees inside their volume.
#include "platform/render/frame_planner.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/projector.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

void projectors(const CameraView& view, const DrawLists& lists) {
    FramePlan& plan = *view.plan;
    std::vector<DrawItem> receivers;
    for (Projector* p : Projector::all()) {
        if (!p->enabledAndActive() || !p->material || !p->material->getTexture("_ShadowTex")) continue;
        const Bounds pb = p->worldBounds();
        const Frustum pf = p->frustum();
        receivers.clear();
        for (const DrawItem& it : lists.opaque) {
            if (it.kind != DrawKind::Mesh) continue;
            const MeshDraw& d = lists.meshes[it.index];
            if (d.material->shader() != "Lit") continue;
            if (p->ignoreLayers & (1 << (d.renderer->object().layer() & 31))) continue;
            const Bounds b = d.renderer->worldBounds();
            if (!pb.intersects(b) || !pf.intersects(b)) continue;
            // Drawn with the projector's material: only the mesh parts the batch.
            receivers.push_back(
                {{0, SortKey::meshBatch(0, d.mesh->id(), d.mirrored, d.dithered)}, DrawKind::Mesh, it.index});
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

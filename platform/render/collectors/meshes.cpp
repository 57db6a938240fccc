// Mesh renderers a camera sees: culled by layer and view, opaque ones keyed by state, blended ones by distance.
#include "platform/render/frame_planner.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

void meshes(const CameraView& view, DrawLists& lists) {
    FramePlan& plan = *view.plan;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->mesh || !r->material || !r->enabledAndActive()) continue;
        const SceneObject& o = r->object();
        if (view.camera->cullsLayer(o.layer())) continue;
        if (r->mesh->triangles().empty() || !meshDrawable(*r->mesh)) continue;
        const Bounds b = r->worldBounds();
        if (!view.frustum.intersects(b)) {
            ++plan.stats.culledRenderers;
            continue;
        }
        ++plan.stats.visibleRenderers;
        PlannerAccess::markSeen(*r, plan.frame);
        const Material* m = r->material.get();
        MeshDraw d;
        d.renderer = r;
        d.mesh = r->mesh.get();
        d.material = m;
        d.instance = {o.localToWorld(), r->color};
        d.mirrored = isMirrored(d.instance.model);
        const uint64_t batch = SortKey::meshBatch(m->id(), d.mesh->id(), d.mirrored);
        if (m->isTransparent())
            lists.addMesh(d, SortKey::blended(m->renderQueue, (b.center - view.position).sqrLength(), 0, batch), true);
        else
            lists.addMesh(d, SortKey::opaque(m->renderQueue, static_cast<uint8_t>(DrawKind::Mesh), batch), false);
    }
}

}  // namespace dive::collectors

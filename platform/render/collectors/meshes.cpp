// Mesh renderers a camera sees: render groups first culled as a whole, then each renderer by layer, view and
// fog; a renderer near a level-of-detail switch is drawn at both levels, dithered. Opaque draws are keyed by
// state, blended ones by distance.
#include <cmath>
#include <limits>

#include "platform/render/frame_planner.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_group.hpp"
#include "platform/render/render_options.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::collectors {

namespace {

class MeshCollector {
public:
    MeshCollector(const CameraView& view, DrawLists& lists)
        : view_(view), lists_(lists), plan_(*view.plan), fogReach2_(view.fogReach * view.fogReach) {}

    void group(RenderGroup& g) {
        const SceneObject& o = g.object();
        if (!o.activeInTree()) return;  // and so are all its members
        if (!g.enabled()) {
            for (MeshRenderer* r : g.members()) renderer(*r, true);
            return;
        }
        const Bounds& b = g.worldBounds();
        const Frustum::Overlap overlap = view_.frustum.classify(b);
        if (overlap == Frustum::Overlap::Outside ||
            (RenderGrouping::allFadeInFog(g) && b.sqrDistance(view_.position) > fogReach2_)) {
            ++plan_.stats.culledGroups;
            plan_.stats.culledRenderers += static_cast<int>(g.members().size());
            return;
        }
        RenderGrouping::markSeen(g, plan_.frame);
        const bool test = overlap != Frustum::Overlap::Inside;
        for (MeshRenderer* r : g.members()) renderer(*r, test);
    }

    void renderer(const MeshRenderer& r, bool testFrustum) {
        if (!r.mesh || !r.material || !r.enabledAndActive()) return;
        const SceneObject& o = r.object();
        if (view_.camera->cullsLayer(o.layer())) return;
        if (r.mesh->triangles().empty() || !meshDrawable(*r.mesh)) return;
        const Bounds b = r.worldBounds();
        const Material& m = *r.material;
        if ((testFrustum && !view_.frustum.intersects(b)) ||
            (fogReach2_ < b.sqrDistance(view_.position) && m.fadesInFog())) {
            ++plan_.stats.culledRenderers;
            return;
        }
        const float sqrDist = (b.center - view_.position).sqrLength();
        MeshDraw d;
        d.renderer = &r;
        d.mesh = r.mesh.get();
        d.material = &m;
        d.mirrored = r.mirrored();
        d.instance.model = o.localToWorld();
        d.instance.color = r.color;
        if (!r.lods.empty() || r.drawDistance > 0.0f) {
            if (!pickLevels(r, std::sqrt(sqrDist) * view_.lodScale, d, sqrDist)) {
                ++plan_.stats.culledRenderers;
                return;
            }
        } else {
            add(d, sqrDist);
        }
        ++plan_.stats.visibleRenderers;
        PlannerAccess::markSeen(r, plan_.frame);
    }

private:
    // The level for `distance`, and the next one fading in across a switch. False when nothing is drawn.
    bool pickLevels(const MeshRenderer& r, float distance, MeshDraw& d, float sqrDist) {
        const size_t n = r.lods.size();
        const float far = r.drawDistance > 0.0f ? r.drawDistance : std::numeric_limits<float>::infinity();
        // Level i is drawn from start(i) up to start(i + 1); past the last level, nothing.
        auto start = [&](size_t i) { return i == 0 ? 0.0f : i <= n ? r.lods[i - 1].distance : far; };
        auto meshOf = [&](size_t i) { return i == 0 ? r.mesh.get() : r.lods[i - 1].mesh.get(); };
        size_t level = 0;
        while (level <= n && distance >= start(level + 1)) ++level;
        // Just past the switch into `level`, the level before fades out over the fade band.
        const float s = start(level);
        const float band = s * MeshRenderer::kLodFade;
        const bool fading = level > 0 && band > 0.0f && distance < s + band && RenderOptions::get().lodFades;
        if (level == n + 1 && !fading) return false;
        if (fading) {
            const float f = (distance - s) / band;
            MeshDraw out = d;
            out.mesh = meshOf(level - 1);
            if (emittable(out.mesh)) {
                if (level == n + 1 && r.shrinksOut) {
                    // Whole pixels of a smaller copy, drawn with the plain instances of its mesh.
                    const float k = 1.0f - f;
                    out.instance.model = d.instance.model * Mat4::scale({k, k, k});
                } else {
                    out.dithered = true;
                    out.instance.params.x = 1.0f + f;
                }
                add(out, sqrDist);
            }
            d.dithered = true;
            d.instance.params.x = f;
            if (f <= 0.0f) return true;
        }
        if (level == n + 1) return true;  // only fading out
        d.mesh = meshOf(level);
        if (!emittable(d.mesh)) return true;
        add(d, sqrDist);
        return true;
    }

    static bool emittable(const Mesh* m) { return m && !m->triangles().empty() && meshDrawable(*m); }

    void add(const MeshDraw& d, float sqrDist) {
        const Material& m = *d.material;
        const uint64_t batch = SortKey::meshBatch(m.id(), d.mesh->id(), d.mirrored, d.dithered);
        if (m.isTransparent())
            lists_.addMesh(d, SortKey::blended(m.renderQueue, sqrDist, 0, batch), true);
        else
            lists_.addMesh(d, SortKey::opaque(m.renderQueue, static_cast<uint8_t>(DrawKind::Mesh), batch), false);
    }

    const CameraView& view_;
    DrawLists& lists_;
    FramePlan& plan_;
    float fogReach2_;
};

}  // namespace

void meshes(const CameraView& view, DrawLists& lists) {
    MeshCollector c(view, lists);
    for (const MeshRenderer* r : RenderGrouping::loose()) c.renderer(*r, true);
    for (RenderGroup* g : RenderGroup::all()) c.group(*g);
}

}  // namespace dive::collectors

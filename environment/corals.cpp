#include "environment/corals.hpp"

#include <algorithm>
#include <cmath>

#include "content/corals/coral_model.hpp"
#include "diver/camera_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(Corals);

bool CoralCluster::intersectsWith(Vec3 bmin, Vec3 bmax, Vec3 center, float radius) {
    float d = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (center[i] < bmin[i]) d += (center[i] - bmin[i]) * (center[i] - bmin[i]);
        else if (center[i] > bmax[i]) d += (center[i] - bmax[i]) * (center[i] - bmax[i]);
    }
    return d <= radius * radius;
}

void Corals::visit(Fields& f) {
    f("avoid", avoid);
    f("corals", corals);
    f("bubbles", bubbles);
    f("minScale", minScale);
    f("maxScale", maxScale);
    f("maxCount", maxCount);
    f("minDist", minDist);
    f("minDepth", minDepth);
    f("maxDepth", maxDepth);
    f("normalFactor", normalFactor);
    f("avoidClearance", avoidClearance);
    f("chest", chest);
    f("boat", boat);
}

int Corals::Pos2Cluster(Vec3 pos) const {
    const int column = static_cast<int>((pos.x - start.x) / size);
    const int row = static_cast<int>((pos.z - start.z) / size);
    return column + kGridCells * row;
}

void Corals::created() {
    if (!boat) {
        logWarning("Corals on '", object().path(), "' has no boat to centre the reef on; the field stays empty");
        return;
    }
    const Vec3 centre = boat->position();
    const Vec3 lo = centre - Vec3{kSampleRadius, kSampleRadius, kSampleRadius};
    const Vec3 hi = centre + Vec3{kSampleRadius, 0.0f, kSampleRadius};
    const Vec3 extent = hi - lo;
    size = std::max(extent.x / kGridCells, extent.z / kGridCells);
    height = extent.y;
    start = lo;
    clusters.clear();
    if (corals.empty()) {
        // A scene fault; planting would index an empty list.
        logWarning("Corals on '", object().path(), "' has no coral templates; no coral is planted");
    }

    FindAvoidedBoxes();
    const std::vector<SeabedPoint> points = Sample(centre);
    std::vector<Vec3> candidates;
    for (size_t i = 0; i < points.size(); ++i) {
        if ((i + 1) % 10 == 0) {
            if (points[i].normal.y > kChestMinNormalY && Vec3::distance(points[i].point, boat->position()) < kSampleRadius)
                candidates.push_back(points[i].point);
        } else if (!corals.empty()) {
            Plant(points[i]);
        }
    }
    PlaceChests(std::move(candidates));
}

std::vector<Corals::SeabedPoint> Corals::Sample(Vec3 centre) const {
    std::vector<SeabedPoint> points;
    const int wanted = std::max(maxCount, 0);
    points.reserve(static_cast<size_t>(wanted));
    for (int attempt = 0; attempt < 2 * wanted && static_cast<int>(points.size()) < wanted; ++attempt) {
        const Vec3 p = centre + random::insideUnitSphere() * kSampleRadius;
        const Vec3 origin{p.x, kRayHeight, p.z};
        // Trigger volumes (the water) are not seabed, whatever their layer.
        auto hit = Physics::raycast(origin, Vec3::down(), Physics::kInfinity, kSeabedMask, QueryTriggers::Ignore);
        if (!hit || !DeepEnough(hit->point.y)) continue;
        bool clear = !Avoided(*hit, origin);
        for (const Ref<SceneObject>& a : avoid) {
            if (const SceneObject* o = a.get(); o && Vec3::distance(origin, o->position()) < kAvoidDistance) {
                clear = false;
                break;
            }
        }
        if (clear) points.push_back({hit->point, hit->normal});
    }
    return points;
}

bool Corals::Avoided(const RaycastHit& hit, Vec3 origin) const {
    if (avoidClearance <= 0.0f || avoid.empty()) return false;
    auto under = [&](const SceneObject* o) {
        if (!o) return false;
        return std::any_of(avoid.begin(), avoid.end(), [&](const Ref<SceneObject>& a) { return a.get() && o->isChildOf(a.get()); });
    };
    if (under(hit.object.get())) return true;
    const bool near = avoidAnywhere_ || std::any_of(avoidBoxes_.begin(), avoidBoxes_.end(), [&](const auto& b) {
        return origin.x >= b.first.x && origin.x <= b.second.x && origin.z >= b.first.y && origin.z <= b.second.y;
    });
    if (!near) return false;
    auto ball = Physics::sphereCast(origin, avoidClearance, Vec3::down(), Physics::kInfinity, kSeabedMask, QueryTriggers::Ignore);
    return ball && under(ball->object.get());
}

void Corals::FindAvoidedBoxes() {
    avoidBoxes_.clear();
    avoidAnywhere_ = false;
    if (avoidClearance <= 0.0f) return;
    const float r = avoidClearance + 0.01f;
    for (const Ref<SceneObject>& a : avoid) {
        if (!a.get()) continue;
        for (const Collider* c : a->getComponentsInTree<Collider>()) {
            if (c->isTrigger()) continue;  // the casts pass through triggers
            const auto box = c->worldBox();
            if (!box) {
                avoidAnywhere_ = true;
                continue;
            }
            avoidBoxes_.push_back({{box->min.x - r, box->min.z - r}, {box->max.x + r, box->max.z + r}});
        }
    }
}

CoralCluster& Corals::ClusterFor(int id) {
    for (CoralCluster& c : clusters)
        if (c.id == id) return c;
    CoralCluster& c = clusters.emplace_back();
    c.id = id;
    SceneObject* root = createObject("Cluster " + std::to_string(id));
    SceneObject* high = createObject("High " + std::to_string(id), root);
    // The renderer culls a cluster as one; the margin leaves room for tips that sway out of the measured box.
    root->addComponent<RenderGroup>()->margin = kSwayMargin;
    c.obj.reset(root);
    c.objlow.reset(high);
    return c;
}

void Corals::Plant(const SeabedPoint& s) {
    CoralCluster& cluster = ClusterFor(Pos2Cluster(s.point));
    Coral coral;
    coral.p = s.point;
    const int count = static_cast<int>(corals.size());
    coral.type = random::range(0, count);
    const TemplateRef& t = corals[static_cast<size_t>(random::range(0, count))];
    SceneObject* c = clone(t);
    if (!c) return;
    c->setPosition(coral.p);
    const float scale = random::range(minScale, maxScale) * c->localScale().x;
    c->setLocalScale({scale, scale, scale});
    if (normalFactor != 0.0f) {
        const Vec3 u = (Vec3::up() * (1.0f - normalFactor) + s.normal * normalFactor).normalized();
        // Forward along u, then a quarter turn about x puts the local up axis there; the spin follows about it.
        const float spin = static_cast<float>(random::range(0, 360));
        c->setRotation(Quat::lookRotation(u, Vec3::up()) * Quat::euler(90.0f, 0.0f, 0.0f) * Quat::euler(0.0f, spin, 0.0f));
    }
    const bool even = cluster.corals.size() % 2 == 0;
    c->setParent(even ? cluster.obj.get() : cluster.objlow.get(), true);
    coral.coral.reset(c);
    cluster.corals.push_back(std::move(coral));
}

void Corals::PlaceChests(std::vector<Vec3> candidates) {
    while (candidates.size() > static_cast<size_t>(kMaxChests))
        candidates.erase(candidates.begin() + random::range(0, static_cast<int>(candidates.size())));
    if (!chest) {
        if (!candidates.empty()) logWarning("Corals on '", object().path(), "' has no chest template; no chest is hidden");
        return;
    }
    for (const Vec3& p : candidates) {
        clone(chest, p, Quat::euler(0.0f, random::range(0.0f, 360.0f), 0.0f));
        // A coral planted next to the chest's point would grow through it (a table or a barrel sponge is up to
        // two metres across): those are kept out of sight, in their cluster as before.
        for (CoralCluster& cluster : clusters)
            for (Coral& coral : cluster.corals)
                if (SceneObject* o = coral.coral.get(); o && std::hypot(coral.p.x - p.x, coral.p.z - p.z) < kChestClearance)
                    o->setActive(false);
    }
}

float Corals::VisibleRadius(int q) const { return (q >= 1 ? 30.0f : 20.0f) + size * 0.5f; }

namespace {
// A cluster fades in over this band inside the radius (and out again over it), so it is wholly faded out when
// it is switched on or off and nothing pops. The margin keeps it faded out for the first metre past the switch,
// more than the camera moves in a frame.
constexpr float kFadeBand = 6.0f;
constexpr float kFadeMargin = 1.0f;
}  // namespace

Vec3 Corals::CellCentre(int id) const {
    const int column = id % kGridCells, row = id / kGridCells;
    return {start.x + size * (static_cast<float>(column) + 0.5f), 0.0f, start.z + size * (static_cast<float>(row) + 0.5f)};
}

float Corals::ClusterFade(float d, int q) const {
    return std::clamp((VisibleRadius(q) - kFadeMargin - d) / kFadeBand, 0.0f, 1.0f);
}

void Corals::FadeCluster(CoralCluster& cluster, float fade, Vec3 eye, int q) {
    // The renderer fades a coral out over the tenth beyond its draw distance, by its own distance from the
    // camera. A cluster fades as one, by its cell's distance: each coral's draw distance is set where its fade
    // shows the cluster's; a whole cluster draws without a limit, so the reef keeps its reach to the radius.
    const float scale = QualitySettings::lodDistanceScale(q);
    for (Coral& coral : cluster.corals) {
        SceneObject* o = coral.coral.get();
        MeshRenderer* r = o ? o->getComponent<MeshRenderer>() : nullptr;
        if (!r) continue;
        float reach = 0.0f;  // no limit
        if (fade < 1.0f) {
            const float seen = Vec3::distance(eye, r->worldBounds().center) * scale;
            // A hair short when faded out, so rounding cannot leave a sliver of it drawn.
            const float hair = fade > 0.0f ? 1.0f : 0.9999f;
            reach = std::max(hair * seen / (1.0f + MeshRenderer::kLodFade * (1.0f - fade)), 0.01f);
        }
        r->drawDistance = reach;
        // The low level must start before the coral fades out, or the levels would be out of order.
        const float low = reach > 0.0f ? std::min(CoralModel::kLowDetailFrom, reach * 0.6f) : CoralModel::kLowDetailFrom;
        for (MeshLod& l : r->lods) l.distance = low;
    }
}

void Corals::UpdateVisibility(Vec3 c, int q) {
    switches_ = 0;
    const float r = VisibleRadius(q);
    const bool sameQuality = q == prevQualitySetting;
    fades_.resize(clusters.size(), -1.0f);
    for (CoralCluster& cluster : clusters) {
        const int column = cluster.id % kGridCells, row = cluster.id / kGridCells;
        // The mean of the cell's two corners, in x and z.
        const float x0 = start.x + size * static_cast<float>(column), x1 = start.x + size * static_cast<float>(column + 1);
        const float z0 = start.z + size * static_cast<float>(row), z1 = start.z + size * static_cast<float>(row + 1);
        const float dx = c.x - (x0 + x1) * 0.5f, dz = c.z - (z0 + z1) * 0.5f;
        const float d = std::sqrt(dx * dx + dz * dz);
        SceneObject* root = cluster.obj.get();
        if (!root) continue;
        float& applied = fades_[static_cast<size_t>(&cluster - clusters.data())];
        if (d < r) {
            // Clusters in the band follow the camera each frame; whole ones are left alone once set.
            const float fade = ClusterFade(d, q);
            if (fade < 1.0f || applied != 1.0f || !sameQuality) {
                FadeCluster(cluster, fade, c, q);
                applied = fade;
            }
            if (cluster.visible && sameQuality) continue;
            cluster.visible = true;
            root->setActive(true);
            if (SceneObject* high = cluster.objlow.get()) high->setActive(q != 0);
            switches_ += 2;
        } else {
            if (!cluster.visible && sameQuality) continue;
            // Left faded out, as it was on its last frame shown.
            FadeCluster(cluster, 0.0f, c, q);
            applied = 0.0f;
            cluster.visible = false;
            root->setActive(false);
            ++switches_;
        }
    }
    prevQualitySetting = q;
}

void Corals::update() {
    Camera* cam = nullptr;
    if (CameraManager* m = CameraManager::instance.get()) cam = m->activeCamera.get();
    if (!cam) cam = Camera::main();
    if (!cam) {
        if (!warnedNoCamera_) logWarning("Corals: no active camera; every cluster keeps its state");
        warnedNoCamera_ = true;
        return;
    }
    UpdateVisibility(cam->object().position(), QualitySettings::getQualityLevel());
}

}  // namespace dive

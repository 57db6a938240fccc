#pragma once
// The coral field: at creation it samples the seabed around the boat with rays straight down, plants a clone of a
// random coral template at nine of every ten points, grouped into clusters on a 20 x 20 grid, and hides up to ten
// treasure chests at flat points among them. Each frame it shows the clusters near the camera and hides the rest;
// at the low quality level a near cluster shows every second coral only.
//
// Scene fields: "avoid", "corals", "bubbles", "minScale", "maxScale", "maxCount", "minDist", "minDepth",
// "normalFactor", "chest", "boat", "avoidClearance", "maxDepth" (points deeper than it do not count either; 0: no
// limit) (the rest is worked out at creation).
#include <string>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/component.hpp"

namespace dive {

// One planted coral.
struct Coral {
    Vec3 p;                  // the seabed point it stands on
    Vec3 n;                  // stays zero; nothing reads it
    int type = 0;            // a template index of its own draw; nothing reads it
    Ref<SceneObject> coral;  // the clone
};

// One occupied grid cell.
struct CoralCluster {
    Ref<SceneObject> obj;     // "Cluster <id>", at the world origin; holds the 1st, 3rd, 5th... coral
    Ref<SceneObject> objlow;  // "High <id>", a child of obj; holds the 2nd, 4th... coral (shown at high quality)
    int id = 0;               // column + 20 x row
    std::vector<Coral> corals;
    bool visible = false;     // whether the cluster was last switched on

    // Whether the sphere touches the box [bmin, bmax] (touching counts).
    static bool intersectsWith(Vec3 bmin, Vec3 bmax, Vec3 center, float radius);
};

class Corals : public Component {
public:
    static constexpr int kGridCells = 20;          // cells along each side of the grid
    static constexpr float kSampleRadius = 200.0f;  // around the boat
    static constexpr float kRayHeight = -5.0f;      // where the sampling rays start
    static constexpr float kAvoidDistance = 3.0f;
    static constexpr int kMaxChests = 10;
    // Corals standing closer than this to a chest (across the ground) are hidden, so none grows through it.
    static constexpr float kChestClearance = 1.8f;
    static constexpr float kChestMinNormalY = 0.9f;
    // Every layer but 1 and 3.
    static constexpr int kSeabedMask = -11;
    static constexpr float kSwayMargin = 0.3f;

    std::vector<Ref<SceneObject>> avoid;
    std::vector<TemplateRef> corals;
    TemplateRef bubbles;       // declared setting; nothing reads it
    float minScale = 1.0f;
    float maxScale = 1.0f;
    int maxCount = 10000;
    float minDist = 0.5f;      // declared setting; nothing reads it
    float minDepth = 30.0f;
    float maxDepth = 0.0f;     // 0: no limit (the deep floor beyond a drop-off stays bare with a limit)
    float normalFactor = 1.0f;
    // Metres that corals and chests keep from the colliders of the `avoid` objects and of everything under them
    // (a wreck, a sunken town): a point is spent when its ray lands on one of them, or when a ball of this
    // radius let down along the ray touches one before the seabed. 0 keeps only the distance test of `avoid`.
    float avoidClearance = 0.0f;
    float size = 0.0f;         // grid cell edge, worked out at creation (20)
    float height = 0.0f;       // height of the sampled box (200); nothing reads it
    Vec3 start;                // the grid's corner with the smallest x, y and z
    int prevQualitySetting = -1;
    TemplateRef chest;
    Ref<SceneObject> boat;
    std::vector<CoralCluster> clusters;

    void visit(Fields& f) override;
    void created() override;
    void update() override;

    // The grid cell holding pos: column + 20 x row, by truncation toward zero (y plays no part).
    int Pos2Cluster(Vec3 pos) const;
    // The visibility pass of one frame for camera position c and quality level q.
    void UpdateVisibility(Vec3 c, int q);
    // Whether a ray's hit at height y counts as seabed: strictly below -minDepth (and not below -maxDepth when
    // that is set).
    bool DeepEnough(float y) const { return y < -minDepth && (maxDepth <= 0.0f || y >= -maxDepth); }
    // The radius within which clusters show, for a quality level.
    float VisibleRadius(int q) const;
    // How many scene objects the last visibility pass switched on or off.
    int lastSwitches() const { return switches_; }
    // How much of a cluster shows at horizontal distance d of its cell's centre (0 to 1): whole well inside the
    // radius, faded out at the radius, where it is switched, so clusters never pop in or out in clear water.
    float ClusterFade(float d, int q) const;
    // The middle of cluster `id`'s cell, in x and z (y 0).
    Vec3 CellCentre(int id) const;

private:
    struct SeabedPoint {
        Vec3 point, normal;
    };
    std::vector<SeabedPoint> Sample(Vec3 centre) const;
    bool Avoided(const RaycastHit& hit, Vec3 origin) const;
    // The xz boxes of the avoided colliders, widened by the clearance: a ball let down outside them all cannot
    // touch one, so its cast is skipped. `avoidAnywhere_`: a collider without a box, every ball is cast.
    void FindAvoidedBoxes();
    std::vector<std::pair<Vec2, Vec2>> avoidBoxes_;
    bool avoidAnywhere_ = false;
    void Plant(const SeabedPoint& s);
    CoralCluster& ClusterFor(int id);
    void PlaceChests(std::vector<Vec3> candidates);
    void FadeCluster(CoralCluster& cluster, float fade, Vec3 eye, int q);
    std::vector<float> fades_;  // the fade last given to each cluster's corals; -1 before the first
    int switches_ = 0;
    bool warnedNoCamera_ = false;
};

}  // namespace dive

#pragma once
// Renderers culled as one: a coral cluster, a school. Put a RenderGroup on the parent object; every MeshRenderer
// below it (its own object's included) is a member, up to the next RenderGroup further down, which is a group of
// its own. Each frame the planner tests the group's bounds against each camera's view and, where the camera sees
// nothing but fog beyond the fog's reach (under water), against that distance too; a group that fails costs one
// test, whatever its size. Members of a group that passes are culled one by one as usual (and not even that
// when the group lies wholly inside the view).
//
// The bounds cover the members' world bounds. A still group (corals) is measured when members join or leave, when
// its own object moves, and on remeasure(); a `moving` group (a school) every frame. Whoever knows the bounds
// better (a flock keeps its school's box anyway) may hand them in with setBounds each frame instead.
// A disabled group culls nothing: its members are looked at one by one.
#include <cstdint>
#include <vector>

#include "platform/render/bounds.hpp"
#include "platform/render/registered.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class MeshRenderer;

class RenderGroup : public Component, public RegisteredMany<RenderGroup> {
public:
    RenderGroup();
    ~RenderGroup() override;

    bool moving = false;  // measured every frame
    float margin = 0.0f;  // metres added on every side: room for parts that sway out of their measured box

    void visit(Fields& f) override;

    // Measure again before the next frame (a still member moved on its own).
    void remeasure();
    // These bounds from now on, until remeasure(); the group is no longer measured.
    void setBounds(const Bounds& worldBounds);
    // As last measured or set (the margin included).
    const Bounds& worldBounds() const { return bounds_; }
    const std::vector<MeshRenderer*>& members() const { return members_; }
    // Whether any camera's view held the group in the last rendered frame.
    bool isVisible() const;

private:
    friend struct RenderGrouping;
    size_t slot_ = 0;
    std::vector<MeshRenderer*> members_;
    Bounds bounds_;
    bool measured_ = false, manual_ = false;
    bool allFadeInFog_ = false;  // every member's material fades into the fog (may be culled by distance)
    uint64_t measuredTransform_ = 0;
    uint64_t seenFrame_ = 0;
};

// The planner's side: who belongs to which group, kept up to date as renderers, groups and parents change.
struct RenderGrouping {
    // Brings membership and bounds up to date for this frame.
    static void update();
    // Renderers in no group.
    static const std::vector<MeshRenderer*>& loose();
    static void markSeen(RenderGroup& g, uint64_t frame) { g.seenFrame_ = frame; }
    static bool allFadeInFog(const RenderGroup& g) { return g.allFadeInFog_; }
    // From MeshRenderer's and RenderGroup's constructors and destructors.
    static void rendererAdded(MeshRenderer* r);
    static void rendererRemoved(MeshRenderer* r);
    static void groupsChanged();
    static void groupRemoved(RenderGroup* g);

private:
    static void file(MeshRenderer* r);
    static void measure(RenderGroup& g);
};

}  // namespace dive

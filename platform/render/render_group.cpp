/*
 * Sorts mesh renderers into groups that can be culled as one, and keeps each group's box up to
 * date. A renderer sits in one list at a time: pending, loose or a group's members, with grouping_
 * naming the list and groupSlot_ its place there. Construction and destruction only adjust these
 * lists or set a flag. RenderGrouping::update() does the filing and then measures the groups that
 * need it, so membership and boxes are current once it has run.
 */
#include "platform/render/render_group.hpp"

#include <algorithm>

#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_target.hpp"
#include "platform/render/shader_library.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(RenderGroup);

namespace {

struct GroupingState {
    std::vector<MeshRenderer*> loose, pending;
    uint64_t hierarchySeen = 0;
    // Starts true, so the first update files everyone.
    bool regroup = true;  // a group came or went: everyone finds their group again
};

GroupingState& state() {
    static GroupingState s;
    return s;
}

}  // namespace

RenderGroup::RenderGroup() {
    enter(this, slot_);
    RenderGrouping::groupsChanged();
}

RenderGroup::~RenderGroup() {
    RenderGrouping::groupRemoved(this);
    leave(this, slot_, &RenderGroup::slot_);
}

void RenderGroup::visit(Fields& f) {
    f("moving", moving);
    f("margin", margin);
}

// Also ends manual bounds given by setBounds(), so the next update measures the members again.
void RenderGroup::remeasure() {
    measured_ = false;
    manual_ = false;
}

void RenderGroup::setBounds(const Bounds& b) {
    bounds_ = b;
    // The margin is read now; changing it later does not affect manual bounds until they are set
    // again.
    bounds_.expand(2.0f * margin);
    measured_ = true;
    manual_ = true;
}

bool RenderGroup::isVisible() const {
    return seenFrame_ != 0 && seenFrame_ == RenderTarget::framesRendered();
}

namespace {

// Swap-removal from one of the lists a renderer can sit in; `slot` is kept in the renderer.
void removeAt(std::vector<MeshRenderer*>& list, MeshRenderer* r, size_t slot, size_t MeshRenderer::*slotMember) {
    if (slot >= list.size() || list[slot] != r) return;
    list[slot] = list.back();
    // The moved renderer must learn its new place. Removing A from A, B, C leaves C, B with C's
    // slot set to 0.
    list[slot]->*slotMember = slot;
    list.pop_back();
}

}  // namespace

// What the planner needs is exact membership at planning time. Renderers are filed when first planned (they
// are constructed before their object has them); a change of any parent, or a group coming or going, files
// everyone again, which is rare next to frames.
void RenderGrouping::rendererAdded(MeshRenderer* r) {
    GroupingState& s = state();
    r->grouping_ = MeshRenderer::Grouping::Pending;
    r->group_ = nullptr;
    r->groupSlot_ = s.pending.size();
    s.pending.push_back(r);
}

void RenderGrouping::rendererRemoved(MeshRenderer* r) {
    GroupingState& s = state();
    switch (r->grouping_) {
        case MeshRenderer::Grouping::Pending:
            removeAt(s.pending, r, r->groupSlot_, &MeshRenderer::groupSlot_);
            break;
        case MeshRenderer::Grouping::Loose:
            removeAt(s.loose, r, r->groupSlot_, &MeshRenderer::groupSlot_);
            break;
        case MeshRenderer::Grouping::Member:
            if (r->group_) {
                removeAt(r->group_->members_, r, r->groupSlot_, &MeshRenderer::groupSlot_);
                // Asks for a new measure unless the bounds were set by hand, in which case they
                // stay valid.
                r->group_->measured_ = r->group_->manual_;  // one fewer to cover
            }
            break;
    }
    r->group_ = nullptr;
}

void RenderGrouping::groupsChanged() {
    state().regroup = true;
}

void RenderGrouping::groupRemoved(RenderGroup* g) {
    // Its members wait to be filed again, never pointing at a group that is gone.
    for (MeshRenderer* r : g->members_) {
        r->group_ = nullptr;
        r->grouping_ = MeshRenderer::Grouping::Pending;
        // These entries matter even though a full regroup follows: a renderer destroyed before the
        // next update is still found by its slot.
        r->groupSlot_ = state().pending.size();
        state().pending.push_back(r);
    }
    g->members_.clear();
    state().regroup = true;
}

const std::vector<MeshRenderer*>& RenderGrouping::loose() {
    return state().loose;
}

// Only appends to the new list, so the caller must empty the list the renderer came from.
void RenderGrouping::file(MeshRenderer* r) {
    GroupingState& s = state();
    RenderGroup* g = r->object().getComponentInAncestors<RenderGroup>();
    if (g) {
        r->grouping_ = MeshRenderer::Grouping::Member;
        r->group_ = g;
        r->groupSlot_ = g->members_.size();
        g->members_.push_back(r);
        if (!g->manual_) g->measured_ = false;
    } else {
        r->grouping_ = MeshRenderer::Grouping::Loose;
        r->group_ = nullptr;
        r->groupSlot_ = s.loose.size();
        s.loose.push_back(r);
    }
}

static bool fadesInFog(const MeshRenderer& r) {
    return r.material && r.material->fadesInFog();
}

void RenderGrouping::measure(RenderGroup& g) {
    // The first box is taken as it is, since growing a default one could pull in a place where no
    // member is. One member that does not fade in fog, or has no material, clears the flag for the
    // whole group.
    bool any = false, fade = true;
    Bounds b;
    for (const MeshRenderer* r : g.members()) {
        if (!r->mesh) continue;
        const Bounds rb = r->worldBounds();
        if (any)
            b.encapsulate(rb);
        else
            b = rb;
        any = true;
        fade = fade && fadesInFog(*r);
    }
    if (!any) b = Bounds(g.object().position(), Vec3{});
    b.expand(2.0f * g.margin);
    g.bounds_ = b;
    g.allFadeInFog_ = fade;
    g.measured_ = true;
}

void RenderGrouping::update() {
    GroupingState& s = state();
    const uint64_t hv = SceneObject::hierarchyVersion();
    if (s.regroup || hv != s.hierarchySeen) {
        s.regroup = false;
        s.hierarchySeen = hv;
        s.loose.clear();
        // Pending renderers are in MeshRenderer::all() too, so keeping them here would file them
        // twice.
        s.pending.clear();
        for (RenderGroup* g : RenderGroup::all()) {
            g->members_.clear();
            if (!g->manual_) g->measured_ = false;
        }
        for (MeshRenderer* r : MeshRenderer::all()) file(r);
    } else if (!s.pending.empty()) {
        // Filing puts a renderer into the loose list or a group, never back into pending, so the
        // list is not changed while it is walked.
        for (MeshRenderer* r : s.pending) file(r);
        s.pending.clear();
    }
    for (RenderGroup* g : RenderGroup::all()) {
        if (g->manual_) continue;
        const uint64_t tv = g->object().transformVersion();
        // A moving group is measured on every update; the others only after their membership or
        // own transform changed. A member's new mesh does not trigger this by itself; remeasure()
        // does.
        if (g->moving || !g->measured_ || tv != g->measuredTransform_) {
            measure(*g);
            g->measuredTransform_ = tv;
        }
    }
}

}  // namespace dive

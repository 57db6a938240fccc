/*
 * Keeps a tree of objects consistent while activation, parents, transforms and components change.
 * Local position, rotation and scale are the stored truth; each edit marks the whole subtree
 * dirty, and the world matrix is rebuilt only when read. Activation runs down from a changed
 * object, queues components with World and calls their enable or disable hooks. Changing a parent
 * ties both together, since it can alter the world transform and the active state. Hooks run in
 * the middle of these walks, so loops here tolerate components and children changing under them.
 */
#include "platform/scene/scene_object.hpp"

#include <algorithm>

#include "platform/log/log.hpp"
#include "platform/scene/world.hpp"

namespace dive {

SceneObject::~SceneObject() = default;

// Layer 40 is stored as 31 and layer -3 as 0.
void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logWarning("layer ", layer, " of '", name_, "' is outside 0..31; clamped");
        layer = std::clamp(layer, 0, 31);
    }
    layer_ = layer;
}

// Outside the world only the flag is stored, and activeInTree_ is left alone until the object is
// in the world.
void SceneObject::setActive(bool on) {
    if (activeFlag_ == on) return;
    activeFlag_ = on;
    if (inWorld_) {
        // Removals asked for by the enable hooks wait until the whole tree is settled.
        World::PassScope pass;
        // A root has no parent to switch it off, so it is treated as if under an active one.
        refreshActive(parent_ ? parent_->activeInTree_ : true);
        World::get().flushCreated();
    }
}

// Recomputes activeInTree_ from the parent's state and this object's own flag, then does the same
// for the children. Hooks fire only on a change, so a child whose own flag is off stays silent
// when its parent is switched on.
void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeFlag_;
    bool was = activeInTree_;
    activeInTree_ = now;
    if (now && !was) {
        World& w = World::get();
        for (auto& c : components_) {
            // Creation is queued even for a disabled component, while start also needs enabled_.
            if (!c->created_) w.queueCreated(c.get());
            if (!c->started_ && c->enabled_) w.queueStart(c.get());
        }
    }
    if (now != was) {
        // By index: a hook may add components. Components not yet created hear of it after created().
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->created_ || !c->enabled_ || c->destroyPending_) continue;
            if (now)
                c->becameEnabled();
            else
                c->becameDisabled();
        }
    }
    // A copy: the hooks above may reparent or add children.
    const std::vector<SceneObject*> kids = children_;
    // A hook may have moved a child elsewhere; setParent has then refreshed it under its new
    // parent, and this object's state no longer applies to it.
    for (auto* ch : kids)
        if (ch->parent_ == this) ch->refreshActive(now);
}

SceneObject* SceneObject::child(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}

// An empty path returns this object. Each step takes the first child of that name not pending
// destruction and never goes back to try a second one, so "A/B" fails if the first "A" has no "B",
// even when a later "A" has.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* ch : cur->children_)
            if (ch->name_ == part && !ch->destroyPending_) {
                next = ch;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// The walk starts at this object, so an object counts as its own child. setParent relies on that
// to refuse making an object its own parent.
bool SceneObject::isChildOf(const SceneObject* other) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

int SceneObject::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

static uint64_t gHierarchyVersion = 1;

uint64_t SceneObject::hierarchyVersion() {
    return gHierarchyVersion;
}

// A null parent makes the object a root. With worldPositionStays false the local values are kept,
// so the object moves along with its new parent's frame.
void SceneObject::setParent(SceneObject* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && p->isChildOf(this)) {
        logWarning("cannot make '", name_, "' a child of its own descendant '", p->name_, "'");
        return;
    }
    ++gHierarchyVersion;
    Vec3 wp;
    Quat wr;
    Vec3 ws;
    // World values must be read before the links change, because they are computed through the old
    // parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = worldScale();
    }
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        // A child belongs to its parent's scene, survivors included.
        survives_ = p->survives_;
        sceneId_ = p->sceneId_;
    }
    if (worldPositionStays) {
        if (p) {
            Quat pr = p->rotation();
            localRot_ = Quat::inverse(pr) * wr;
            localPos_ = p->worldToLocalPoint(wp);
            Vec3 ps = p->worldScale();
            // World scale 6 under a parent of scale 2 becomes local 3. An axis where the parent's
            // scale is 0 gets 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    if (inWorld_) {
        World::PassScope pass;
        refreshActive(p ? p->activeInTree_ : true);
        World::get().flushCreated();
    }
}

// Visits every descendant even when already dirty, because each change must also raise version_
// for those who compare it.
void SceneObject::markDirty() {
    dirty_ = true;
    ++version_;
    for (auto* ch : children_) ch->markDirty();
}

void SceneObject::setLocalPosition(Vec3 p) {
    localPos_ = p;
    markDirty();
}
void SceneObject::setLocalRotation(Quat q) {
    localRot_ = q.normalized();
    markDirty();
}
void SceneObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

// Asking the parent first rebuilds any dirty ancestors on the way, so a read costs nothing more
// until the next markDirty.
const Mat4& SceneObject::localToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::compose(localPos_, localRot_, localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

uint64_t SceneObject::transformVersion() const { return version_; }

Vec3 SceneObject::position() const {
    if (!parent_) return localPos_;
    const Mat4& m = localToWorld();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void SceneObject::setPosition(Vec3 p) {
    localPos_ = parent_ ? parent_->worldToLocalPoint(p) : p;
    markDirty();
}

// Multiplies local rotations up the chain, ancestors on the left, so scale never enters the
// result.
Quat SceneObject::rotation() const {
    Quat q = localRot_;
    for (const SceneObject* o = parent_; o; o = o->parent_) q = o->localRot_ * q;
    return q;
}

void SceneObject::setRotation(Quat q) {
    localRot_ = parent_ ? (Quat::inverse(parent_->rotation()) * q).normalized() : q.normalized();
    markDirty();
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

// A per-axis product that ignores rotation: (1,2,1) under (3,1,1) gives (3,2,1).
Vec3 SceneObject::worldScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_) s = Vec3::scale(s, o->localScale_);
    return s;
}

// An unscaled root needs no matrix inverse: undoing the offset and then the rotation gives the
// same point.
Vec3 SceneObject::worldToLocalPoint(Vec3 p) const {
    if (!parent_ && localScale_ == Vec3::one()) return Quat::inverse(localRot_) * (p - localPos_);
    return worldToLocal().transformPoint(p);
}

void SceneObject::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is kept.
    if (d.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, worldUp));
}

// Self turns the step into the object's axes but does not scale it: a step of length 1 moves 1
// world unit even on an object scaled by 5.
void SceneObject::translate(Vec3 d, Space space) {
    if (space == Space::Self) d = localToWorldDirection(d);
    setPosition(position() + d);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void SceneObject::rotate(Vec3 e, Space space) {
    Quat q = Quat::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRot_ * q);
    else
        setRotation(q * rotation());
}

void SceneObject::rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRot_ * Quat::angleAxis(degrees, axis));
    else
        setRotation(Quat::angleAxis(degrees, axis) * rotation());
}

// Swings the offset from the point, then turns the object by the same angle. Half a turn about the
// y axis through the origin takes (2,0,0) to (-2,0,0).
void SceneObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

Component* SceneObject::addComponentByType(const ComponentType& type) {
    return attach(type.make(), type.hooks, &type);
}

// Both ways of adding a component end here. The back pointer, hooks and type are set before
// anything is queued, since flushCreated can run the component's code at once. On an inactive
// object the component is only registered, and refreshActive queues it upon activation.
Component* SceneObject::attach(std::unique_ptr<Component> c, uint32_t hooks, const ComponentType* type) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->hooks_ = hooks;
    raw->type_ = type;
    components_.push_back(std::move(c));
    if (inWorld_) {
        World& w = World::get();
        w.registerComponent(raw);
        if (activeInTree_) {
            w.queueCreated(raw);
            w.queueStart(raw);
            w.flushCreated();
        }
    }
    return raw;
}

}  // namespace dive

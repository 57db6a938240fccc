/*
 * Owns the scene objects and takes their components through life: created(), becameEnabled(),
 * start(), the per-frame hooks and destroyed(). New components wait in the created queue until no
 * batch is open; the start queue is emptied before each update and physics pass. An undelayed
 * destroy() marks and queues, and flushDestroyed() does the removal, at once outside a pass or
 * else at the pass's end, so loops over live lists keep valid entries. Coroutines run beside this,
 * each tied to an owner component.
 */
#include "platform/scene/world.hpp"

#include <algorithm>

#include "platform/log/log.hpp"
#include "platform/time/time.hpp"

namespace dive {

World& World::get() {
    static World w;
    return w;
}

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* o = owned.get();
    o->name_ = std::move(name);
    o->worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    o->sceneId_ = sceneId_;
    o->inWorld_ = true;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->sceneId_ = parent->sceneId_;
        o->survives_ = parent->survives_;
    }
    o->activeInTree_ = o->activeFlag_ && (!parent || parent->activeInTree_);
    return o;
}

// Bit k of hooks_ selects list k: 0 is update, 1 afterUpdate, 2 physicsStep. With hooks_ at 5,
// bits 0 and 2, the component joins the update and physics lists and remembers its slot in each.
void World::registerComponent(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if (c->hooks_ & (1u << k)) {
            c->tickIndex_[k] = static_cast<int32_t>(ticks_[k].size());
            ticks_[k].push_back(c);
        }
    }
}

// Slots are blanked, not erased, so a running runTick() loop and the other components' stored
// indices stay right until compactTickLists(). A repeated call does nothing, because the index is
// -1 by then.
void World::unregisterComponent(Component* c) {
    for (int k = 0; k < 3; ++k) {
        int32_t i = c->tickIndex_[k];
        if (i >= 0 && static_cast<size_t>(i) < ticks_[k].size() && ticks_[k][static_cast<size_t>(i)] == c) {
            ticks_[k][static_cast<size_t>(i)] = nullptr;
            ticksHaveHoles_ = true;
        }
        c->tickIndex_[k] = -1;
    }
}

void World::queueCreated(Component* c) {
    if (c->created_) return;
    createdNext_.push_back(createdQueue_.size());
    createdQueue_.emplace_back(c);
}

// Follows the links to the first entry that points at itself, which means still waiting, or gives
// the queue's size if there is none. With links {1, 2, 2} and i = 0 it returns 2 and leaves {2, 2,
// 2}, so the next search takes one step.
size_t World::nextWaiting(size_t i) {
    const size_t n = createdNext_.size();
    size_t found = i;
    while (found < n && createdNext_[found] != found) found = createdNext_[found];
    while (i < n && createdNext_[i] != i) {  // every entry on the way points straight at it from now on
        const size_t next = createdNext_[i];
        createdNext_[i] = found;
        i = next;
    }
    return found;
}

void World::queueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
}

void World::beginBatch() { ++batch_; }

void World::endBatch() {
    if (batch_ > 0) --batch_;
    flushCreated();
}

void World::flushCreated() {
    if (batch_ > 0) return;
    // created() may add objects, which queue more; run until quiet, in order. A flush from inside a created()
    // (a child it adds, a template it clones) runs only what that call queued: the scene's later components wait
    // for their turn, so each created() sees the earlier ones complete and never runs inside another's.
    const size_t from = flushDepth_ > 0 ? createdFloor_ : 0;
    // Restores the floor and depth on every way out. The queue is emptied only when the outermost
    // flush ends, since outer loops still index into it; entries skipped for inactive objects are
    // dropped with it and need queuing again.
    struct Depth {
        World& w;
        size_t floor;
        ~Depth() {
            w.createdFloor_ = floor;
            if (--w.flushDepth_ == 0) {
                w.createdQueue_.clear();
                w.createdNext_.clear();
            }
        }
    } depth{*this, createdFloor_};
    ++flushDepth_;
    for (size_t i = nextWaiting(from); i < createdQueue_.size(); i = nextWaiting(i + 1)) {
        Component* c = createdQueue_[i].get();
        if (!c || c->created_ || c->destroyPending_) {
            createdNext_[i] = i + 1;
            continue;
        }
        if (!c->object_->activeInTree_) continue;  // waits for its object to become active
        c->created_ = true;
        createdNext_[i] = i + 1;
        // With five entries queued and entry 1 running, the floor is 5: if its created() adds two
        // more, the nested flush runs entries 5 and 6, and entries 2 to 4 wait for this loop.
        createdFloor_ = createdQueue_.size();
        const Ref<Component> alive = createdQueue_[i];  // created() may destroy its own object at once
        c->created();
        c = alive.get();
        if (c && c->enabled_ && !c->destroyPending_ && c->object_->activeInTree_) c->becameEnabled();
    }
}

// Marks the whole tree from the root down, because unloadScene() decides by the root alone.
void World::keepAcrossScenes(SceneObject* obj) {
    if (!obj) return;
    SceneObject* r = obj->root();
    if (r != obj) logWarning("'", obj->name_, "' survives scene loads with its root '", r->name_, "'");
    auto mark = [](auto& self, SceneObject* o) -> void {
        o->survives_ = true;
        o->sceneId_ = 0;
        for (auto* ch : o->children_) self(self, ch);
    };
    mark(mark, r);
}

void World::destroy(SceneObject* obj, float delay) {
    if (!obj || obj->destroyPending_) return;
    if (delay > 0.0f) {
        delayed_.push_back({TimeState::get().time + delay, Ref<SceneObject>(obj), {}});
        return;
    }
    // The whole subtree is marked, so a later destroy() of a descendant returns early, but only
    // obj is queued: destroyNow() takes the children along.
    auto mark = [](auto& self, SceneObject* o) -> void {
        o->destroyPending_ = true;
        for (auto* ch : o->children_) self(self, ch);
    };
    mark(mark, obj);
    pendingObjects_.emplace_back(obj);
    if (!inPass()) flushDestroyed();
}

void World::destroy(Component* c, float delay) {
    if (!c || c->destroyPending_) return;
    if (delay > 0.0f) {
        delayed_.push_back({TimeState::get().time + delay, {}, Ref<Component>(c)});
        return;
    }
    c->destroyPending_ = true;
    pendingComponents_.emplace_back(c);
    if (!inPass()) flushDestroyed();
}

void World::flushDestroyed() {
    // destroyed() may destroy more; loop until nothing is pending.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        // Taken out before the loop, because destroyed() may append to the member lists while it
        // runs.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(c);
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& r : objs)
            if (SceneObject* o = r.get()) destroyNow(o);
    }
}

void World::destroyComponentNow(Component* c) {
    SceneObject* o = c->object_;
    if (c->created_) {
        // While this is raised, a destroy() made inside destroyed() only queues, and the loop in
        // flushDestroyed() picks it up, with no nested removal.
        ++inPass_;
        c->destroyed();
        --inPass_;
    }
    // The tick lists hold raw pointers, so the component leaves them before the erase below frees
    // it.
    unregisterComponent(c);
    auto& v = o->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

// The loop ends because each child takes itself out of children_ on its way. All components of the
// object get their destroyed() call before any of them is freed, and o itself is gone after the
// last line.
void World::destroyNow(SceneObject* o) {
    // Children go first, then the object itself: the reverse of how they came.
    while (!o->children_.empty()) destroyNow(o->children_.back());
    ++inPass_;
    for (auto it = o->components_.rbegin(); it != o->components_.rend(); ++it) {
        Component* c = it->get();
        c->destroyPending_ = true;
        if (c->created_) c->destroyed();
    }
    --inPass_;
    for (auto& c : o->components_) unregisterComponent(c.get());
    if (o->parent_) {
        auto& s = o->parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), o), s.end());
        o->parent_ = nullptr;
    }
    removeObjectRecord(o);
}

// Fills the gap with the last object: removing B from A B C D leaves A D C, with D's index now 1.
// The order of objects_ is therefore not always creation order once something was removed.
void World::removeObjectRecord(SceneObject* o) {
    size_t i = o->worldIndex_;
    if (i >= objects_.size() || objects_[i].get() != o) return;
    std::unique_ptr<SceneObject> dead = std::move(objects_[i]);
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->worldIndex_ = i;
    }
    objects_.pop_back();
    dead->components_.clear();  // components die before their object
}

void World::tickDelayedDestroys() {
    if (delayed_.empty()) return;
    double now = TimeState::get().time;
    // Due entries are copied out first, as destroy() can run destroyed() code that adds to
    // delayed_.
    std::vector<Delayed> due;
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].at <= now) {
            due.push_back(delayed_[i]);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    for (auto& d : due) {
        if (SceneObject* o = d.obj.get()) destroy(o);
        if (Component* c = d.comp.get()) destroy(c);
    }
    flushDestroyed();
}

void World::runStarts() {
    ++inPass_;
    // The size is read on each round, so a component queued by another's start() is handled in
    // this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || c->destroyPending_ || !c->created_) continue;
        if (!c->enabledAndActive()) continue;  // queued again when enabled
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
    --inPass_;
    flushDestroyed();
}

void World::runTick(int list, void (Component::*hook)()) {
    // Components that arrived during update wait for the next frame's start: no afterUpdate before an update.
    if (list != 1) runStarts();
    ++inPass_;
    auto& v = ticks_[list];
    // Fixed before the loop: a component registered by a hook ticks in the next pass of this list
    // at the earliest.
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->started_ || c->destroyPending_ || !c->enabled_ || !c->object_->activeInTree_) continue;
        (c->*hook)();
    }
    --inPass_;
    flushDestroyed();
}

void World::runPhysicsStep() { runTick(2, &Component::physicsStep); }
void World::runUpdate() { runTick(0, &Component::update); }
void World::runAfterUpdate() { runTick(1, &Component::afterUpdate); }

// [A, null, C] becomes [A, C] and C's index goes from 2 to 1. Entries shift, so this belongs
// between passes, not inside a runTick() loop.
void World::compactTickLists() {
    if (!ticksHaveHoles_) return;
    for (int k = 0; k < 3; ++k) {
        auto& v = ticks_[k];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (!v[r]) continue;
            v[r]->tickIndex_[k] = static_cast<int32_t>(w);
            v[w++] = v[r];
        }
        v.resize(w);
    }
    ticksHaveHoles_ = false;
}

void World::addRoutine(Component* owner, Routine r, bool isInvoke) {
    Routine::Handle h = r.release();
    if (!h) return;
    // Runs to its first wait at once, as callers expect.
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({Ref<Component>(owner), h, isInvoke, TimeState::get().frameCount});
}

// Entries are only blanked here, so a runRoutines() loop in progress keeps its indices. A full
// drop also takes routines whose owner is gone.
void World::dropRoutines(Component* owner, bool invokesOnly) {
    for (auto& e : routines_) {
        if (!e.handle) continue;
        Component* o = e.owner.get();
        bool mine = o == owner || (!o && !invokesOnly);
        if (mine && (!invokesOnly || e.isInvoke)) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

void World::runRoutines(bool endOfFrame) {
    ++inPass_;
    double now = TimeState::get().time;
    int64_t frame = TimeState::get().frameCount;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle) continue;
        if (!e.owner) {
            e.handle.destroy();
            e.handle = {};
            continue;
        }
        auto& p = e.handle.promise();
        bool due = false;
        if (endOfFrame) {
            due = p.wait == WaitKind::EndOfFrame;
        } else {
            // A routine stamped in frame 10 and waiting for the next one is due from frame 11. The
            // small margin lets a wake time pass that rounding left just above now.
            due = (p.wait == WaitKind::Seconds && p.wakeAt <= now + 1e-9) ||
                  (p.wait == WaitKind::NextFrame && e.frameStamp < frame);
        }
        if (!due) continue;
        Routine::Handle h = e.handle;
        p.wait = WaitKind::None;
        h.resume();  // may start routines (push_back): don't hold references across it
        // Looked up again, because a push_back during resume() may have moved the entries and left
        // e dangling.
        RoutineEntry& again = routines_[i];
        again.frameStamp = frame;
        if (h.done()) {
            h.destroy();
            again.handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.handle; }),
                    routines_.end());
    --inPass_;
    flushDestroyed();
}

SceneObject* World::findObjectWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInTree_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->activeInTree_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// A bare name matches at any depth. For "Canvas/Panel/Button" a root named "Canvas" is asked for
// "Panel/Button", and the search goes on to other roots of that name if nothing active is found.
SceneObject* World::find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto& o : objects_)
            if (o->activeInTree_ && !o->destroyPending_ && o->name_ == nameOrPath) return o.get();
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent_ || o->destroyPending_ || o->name_ != first) continue;
        if (SceneObject* f = o->find(nameOrPath.substr(slash + 1)); f && f->activeInTree_) return f;
    }
    return nullptr;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent_) out.push_back(o.get());
    return out;
}

void World::beginScene(std::string name) {
    ++sceneId_;
    sceneName_ = std::move(name);
}

// Only roots are checked, as their trees go with them. Scene ids start at 1 and grow, and
// survivors have 0, so the default -1 keeps no scene.
void World::unloadScene(int keepSceneId) {
    for (auto& o : objects_)
        if (!o->parent_ && !o->survives_ && !o->destroyPending_ && o->sceneId_ != keepSceneId) {
            o->destroyPending_ = true;
            pendingObjects_.emplace_back(o.get());
        }
    flushDestroyed();
    compactTickLists();
}

void World::clear() {
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyPending_) pendingObjects_.emplace_back(o.get());
    // Objects go first, since their destroyed() calls may still add routines or queue entries; the
    // lists are emptied after that.
    flushDestroyed();
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    delayed_.clear();
    startQueue_.clear();
    createdQueue_.clear();
    createdNext_.clear();
    compactTickLists();
    batch_ = 0;
    sceneName_.clear();
}

void World::quit() {
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->created_) c->quitting();
}

}  // namespace dive

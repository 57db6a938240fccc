/*
 * Runs one animation step in two passes, controllers first and clip players second. Each pass
 * walks a snapshot of weak references instead of the live list, because components may vanish
 * while handlers run. A controller is stepped first, so its deltas are fresh when the root motion
 * is handed out.
 */
#include "platform/animation/animation_system.hpp"

#include <memory>

#include "platform/animation/animation_controller.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/animation/live_list.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
namespace {

// Components still waiting for creation, about to be destroyed, disabled or inactive are left out.
// Callers check each reference again at its turn, since an earlier handler may have changed it.
template <class T>
std::vector<Ref<T>> snapshot() {
    // Handlers may create or destroy components while we walk; refs notice what is gone.
    std::vector<Ref<T>> out;
    for (T* t : LiveList<T>::all())
        if (t->wasCreated() && !t->destroyPending() && t->enabledAndActive()) out.emplace_back(t);
    return out;
}

// Takers are collected before any is called, so a handler may change the component list. One taker
// is enough to switch off the default movement, whatever applyRootMotion says. The controller is
// not touched once handlers start, as they may destroy it.
void handleRootMotion(AnimationController& ac) {
    std::vector<Ref<Component>> takers;
    for (auto& c : ac.object().components())
        if (c.get() != &ac && !c->destroyPending() && c->enabled() && c->wasStarted() && c->overrides(kHookRootMotion))
            takers.emplace_back(c.get());
    if (takers.empty()) {
        if (!ac.applyRootMotion) return;
        SceneObject& o = ac.object();
        if (ac.deltaPosition() != Vec3{}) o.setPosition(o.position() + ac.deltaPosition());
        // Multiplying from the left turns the object in world space, matching the world-space
        // delta.
        if (ac.deltaRotation() != Quat::identity()) o.setRotation(ac.deltaRotation() * o.rotation());
        return;
    }
    for (auto& r : takers)
        if (Component* c = r.get(); c && !c->destroyPending() && c->enabledAndActive()) c->rootMotion();
}

}  // namespace

void AnimationSystem::animate(float dt) {
    for (auto& r : snapshot<AnimationController>()) {
        AnimationController* ac = r.get();
        if (!ac || !ac->enabledAndActive()) continue;
        ac->step(dt);
        handleRootMotion(*ac);
    }
    // This snapshot is taken after the controllers have run, so it reflects what their root motion
    // handlers created or removed.
    for (auto& r : snapshot<ClipPlayer>()) {
        if (ClipPlayer* cp = r.get(); cp && cp->enabledAndActive()) cp->step(dt);
    }
}

AnimationSystem& installAnimationSystem() {
    if (auto* s = Engine::get().system<AnimationSystem>()) return *s;
    auto s = std::make_shared<AnimationSystem>();
    // Taken before the move empties the pointer; the system itself stays where it is.
    AnimationSystem& ref = *s;
    Engine::get().addSystem(std::move(s));
    return ref;
}

}  // namespace dive

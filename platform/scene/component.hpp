#pragma once
// A component: a piece of behaviour on a scene object, called by the engine at fixed moments.
//
// Order within one frame: start (once, before the first update, in the first frame the component is enabled on an
// active object) -> physicsStep (0..n times at the fixed step) -> trigger callbacks -> update -> deferred tasks ->
// animation and rootMotion -> afterUpdate -> end-of-frame tasks. created() runs when the object first becomes active
// in a loaded scene (even when the component itself is disabled); destroyed() when it goes; quitting() when the
// application quits. Inactive objects and disabled components get no update calls.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/fields.hpp"
#include "platform/scene/life.hpp"
#include "platform/time/routine.hpp"

namespace dive {

class SceneObject;
class Collider;
struct ComponentType;

enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookAfterUpdate = 1u << 1,
    kHookPhysicsStep = 1u << 2,
    // Not a tick list: tells the animation step that the component applies root motion itself.
    kHookRootMotion = 1u << 3,
};

class Component : public Living {
public:
    Component() = default;
    ~Component() override;

    // Once, when the object first becomes active in a loaded scene.
    virtual void created() {}
    // Once, before the first update of the first frame in which the component is enabled and active.
    virtual void start() {}
    // When the component becomes enabled on an active object: right after created() if it is enabled then, and at
    // every later switch-on of the component or of its object's tree. Not called at destruction.
    virtual void becameEnabled() {}
    // When an enabled component on an active object is switched off, or its object leaves the active tree.
    virtual void becameDisabled() {}
    // Every frame while enabled and active.
    virtual void update() {}
    // Every frame after all updates.
    virtual void afterUpdate() {}
    // At every fixed physics step (0.02 s of game time).
    virtual void physicsStep() {}
    // After each physics step, for trigger volumes touching this object's colliders.
    virtual void triggerEnter(Collider& /*other*/) {}
    virtual void triggerStay(Collider& /*other*/) {}
    virtual void triggerExit(Collider& /*other*/) {}
    // When the animation step has root motion to apply on this object.
    virtual void rootMotion() {}
    // When the component or its object is destroyed (only if created() ran).
    virtual void destroyed() {}
    // When the application quits.
    virtual void quitting() {}
    // Describes the fields (and operations) of the component; see fields.hpp.
    virtual void visit(Fields& /*f*/) {}

    SceneObject& object() const { return *object_; }
    SceneObject* objectPtr() const { return object_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool enabledAndActive() const;
    bool destroyPending() const { return destroyPending_; }
    bool wasCreated() const { return created_; }
    bool wasStarted() const { return started_; }
    const char* typeName() const;
    const ComponentType* type() const { return type_; }
    // Whether the component's type overrides the hook (HookBits).
    bool overrides(uint32_t hook) const { return (hooks_ & hook) != 0; }

    // Convenience lookups on the owning object.
    template <class T>
    T* getComponent() const;

    // Deferred tasks owned by this component; they end with it.
    void startRoutine(Routine r);
    void stopAllRoutines();
    // Waits `seconds` of game time, then calls fn once.
    void waitThenCallback(float seconds, std::function<void()> fn);
    // Calls fn at the end of the current frame (after rendering).
    void atEndOfFrame(std::function<void()> fn);
    // Calls fn first after `first` seconds, then every `period` seconds until cancelled or destroyed.
    void invokeRepeating(std::function<void()> fn, float first, float period);
    void cancelInvokes();

private:
    friend class World;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    uint32_t hooks_ = 0;
    int32_t tickIndex_[3] = {-1, -1, -1};
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
};

// Which hooks a component type really overrides, so that only those land on the tick lists.
template <class T>
constexpr uint32_t hookMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::afterUpdate), void (Component::*)()>) m |= kHookAfterUpdate;
    if constexpr (!std::is_same_v<decltype(&T::physicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::rootMotion), void (Component::*)()>) m |= kHookRootMotion;
    return m;
}

}  // namespace dive

#pragma once
// The world: every live scene object, the tick lists, the start queue, pending removals and deferred tasks.
// One per process, main thread only. The main loop drives its passes; game code uses the free functions below.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_object.hpp"

namespace dive {

class World {
public:
    static World& get();

    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    void destroy(SceneObject* obj, float delaySeconds = 0.0f);
    void destroy(Component* c, float delaySeconds = 0.0f);
    void keepAcrossScenes(SceneObject* obj);

    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyPending_ || (!includeInactive && !o->activeInTree_)) continue;
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->destroyPending_ || (!includeInactive && !o->activeInTree_)) continue;
            for (auto& c : o->components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        }
        return nullptr;
    }
    // Active objects only, as the game expects of tag and name searches.
    SceneObject* findObjectWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // A name, or a path from a root object: "Canvas/Panel/Button".
    SceneObject* find(std::string_view nameOrPath) const;
    std::vector<SceneObject*> roots() const;
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // Scenes: the id of the scene new objects join; survivors keep id 0.
    int currentSceneId() const { return sceneId_; }
    const std::string& currentSceneName() const { return sceneName_; }
    void beginScene(std::string name);
    // Destroys every object that does not survive scene loads (destroyed() runs for each), except those of the
    // scene `keepSceneId` (the one being loaded).
    void unloadScene(int keepSceneId = -1);
    void setSceneName(std::string name) { sceneName_ = std::move(name); }
    // Destroys everything, survivors included, and forgets all state (tests, shutdown).
    void clear();
    void quit();

    // While a batch is open, created() calls wait and then run in creation order when it closes: a loaded scene or
    // a cloned template is complete before any of its components is created.
    void beginBatch();
    void endBatch();
    // Runs the waiting created() calls unless a batch is open.
    void flushCreated();

    // Passes, in the order the main loop calls them.
    void runStarts();
    void runPhysicsStep();
    void runUpdate();
    void runAfterUpdate();
    void runRoutines(bool endOfFrame);
    void tickDelayedDestroys();
    void flushDestroyed();
    void compactTickLists();
    bool inPass() const { return inPass_ > 0; }
    // Makes removals wait to the end of a stretch of work, as they do inside the world's own passes: the main loop
    // wraps each moment of the engine systems (input, physics, animation, drawing) in one.
    class PassScope {
    public:
        PassScope() { ++World::get().inPass_; }
        ~PassScope() {
            --World::get().inPass_;
            World::get().flushDestroyed();
        }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
    };

    // Deferred tasks.
    void addRoutine(Component* owner, Routine r, bool isInvoke);
    void dropRoutines(Component* owner, bool invokesOnly);
    size_t routineCount() const { return routines_.size(); }

private:
    friend class SceneObject;
    friend class Component;
    World() = default;
    void attachObject(SceneObject* o);
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    void queueCreated(Component* c);
    void queueStart(Component* c);
    void runTick(int list, void (Component::*hook)());
    void destroyNow(SceneObject* o);
    void destroyComponentNow(Component* c);
    void removeObjectRecord(SceneObject* o);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> ticks_[3];
    bool ticksHaveHoles_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> createdQueue_;
    // For each queued entry, the first entry at or after it that may still wait for its created(): flushes jump
    // over the finished ones, so a component that clones thousands of objects does not rescan them each time.
    std::vector<size_t> createdNext_;
    size_t nextWaiting(size_t i);
    size_t createdFloor_ = 0;  // where the created() now running had queued up to
    int flushDepth_ = 0;
    int batch_ = 0;
    int inPass_ = 0;
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    struct Delayed {
        double at;
        Ref<SceneObject> obj;
        Ref<Component> comp;
    };
    std::vector<Delayed> delayed_;
    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Handle handle;
        bool isInvoke;
        int64_t frameStamp;
    };
    std::vector<RoutineEntry> routines_;
    int sceneId_ = 1;
    std::string sceneName_;
};

// The game's shorthand.
inline SceneObject* createObject(std::string name, SceneObject* parent = nullptr) {
    return World::get().createObject(std::move(name), parent);
}
inline void destroy(SceneObject* o, float delay = 0.0f) { World::get().destroy(o, delay); }
inline void destroy(Component* c, float delay = 0.0f) { World::get().destroy(c, delay); }
inline void keepAcrossScenes(SceneObject* o) { World::get().keepAcrossScenes(o); }
template <class T>
std::vector<T*> allComponentsOfType(bool includeInactive = false) {
    return World::get().findObjectsOfType<T>(includeInactive);
}
template <class T>
T* firstComponentOfType(bool includeInactive = false) {
    return World::get().findObjectOfType<T>(includeInactive);
}
inline SceneObject* findObjectWithTag(std::string_view tag) { return World::get().findObjectWithTag(tag); }
inline SceneObject* findObject(std::string_view nameOrPath) { return World::get().find(nameOrPath); }

}  // namespace dive

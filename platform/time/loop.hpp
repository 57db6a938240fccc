#pragma once
// The main loop. A frame: input -> starts -> fixed steps (components' physicsStep, then each system's fixedStep,
// which steps the physics world and dispatches triggers) -> update -> deferred tasks -> systems' animate (animation,
// root motion) -> afterUpdate -> systems' render -> end-of-frame tasks -> delayed removals -> scene change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dive {

// A runtime service that needs its moments in the frame (physics, animation, audio, rendering, input, ads).
// Systems run in the order of their `order` value, lowest first, at each moment.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual const char* name() const = 0;
    // Before anything else in a frame: poll input and window events.
    virtual void beginFrame() {}
    // After the components' physicsStep(), once per fixed step.
    virtual void fixedStep(float /*dt*/) {}
    // After update() and the deferred tasks: animation and root motion.
    virtual void animate(float /*dt*/) {}
    // After afterUpdate(): draw the frame, advance audio.
    virtual void render() {}
    // After the scene of the last frame was unloaded (before the new one loads).
    virtual void sceneUnloaded() {}
    // After a new scene has loaded and its components were created.
    virtual void sceneLoaded() {}
    // The application is shutting down.
    virtual void shutdown() {}
};

struct LoopOptions {
    // 0 = measure wall time (window); > 0 = fixed frame step (headless, tests).
    float fixedFrameStep = 0.0f;
    // Longest frame the game sees; longer stalls are cut so physics catch-up stays bounded.
    float maxFrameStep = 0.1f;
    int maxPhysicsStepsPerFrame = 8;
};

class Engine {
public:
    static Engine& get();

    void addSystem(std::shared_ptr<EngineSystem> s);
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    void removeAllSystems();

    void setOptions(const LoopOptions& o) { opts_ = o; }
    const LoopOptions& options() const { return opts_; }

    // Runs one frame of dt seconds (the fixed frame step when dt < 0).
    void runFrame(float dt = -1.0f);
    // Runs until quit is requested or `shouldStop` says so.
    void run(const std::function<bool()>& shouldStop);

    // Scene change at the end of the current frame. The loader is set by the scene loader module.
    void requestSceneLoad(std::string name);
    const std::string& pendingScene() const { return pendingScene_; }
    using SceneLoaderFn = std::function<bool(const std::string& name)>;
    void setSceneLoader(SceneLoaderFn fn) { loader_ = std::move(fn); }
    // Loads a scene right now (start-up, tests): unloads the current one, builds the new one.
    bool loadSceneNow(const std::string& name);
    void notifySceneLoaded();
    void notifySceneUnloaded();

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    void clearQuit() { quit_ = false; }
    // Physics steps taken in the last frame.
    int lastPhysicsSteps() const { return lastSteps_; }
    // Resets time, systems and the world: a fresh process for tests.
    void reset();

private:
    Engine() = default;
    LoopOptions opts_;
    std::vector<std::shared_ptr<EngineSystem>> systems_;
    double accumulator_ = 0.0;
    double lastWall_ = -1.0;
    std::string pendingScene_;
    SceneLoaderFn loader_;
    bool quit_ = false;
    int lastSteps_ = 0;
};

// The game's shorthand for a scene change at the end of the frame.
inline void loadScene(const std::string& name) { Engine::get().requestSceneLoad(name); }

}  // namespace dive

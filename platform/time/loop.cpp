#include "platform/time/loop.hpp"

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {

static double wall() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Engine& Engine::get() {
    static Engine e;
    return e;
}

void Engine::addSystem(std::shared_ptr<EngineSystem> s) {
    systems_.push_back(std::move(s));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Engine::removeAllSystems() {
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->shutdown();
    systems_.clear();
}

void Engine::runFrame(float dt) {
    TimeState& ts = TimeState::get();
    World& world = World::get();
    if (dt < 0.0f) {
        if (opts_.fixedFrameStep > 0.0f) {
            dt = opts_.fixedFrameStep;
        } else {
            double now = wall();
            dt = lastWall_ < 0.0 ? 1.0f / 60.0f : static_cast<float>(now - lastWall_);
            lastWall_ = now;
        }
    }
    dt = std::clamp(dt, 0.0f, opts_.maxFrameStep);
    ts.frameSeconds = dt;
    ts.smoothedFrameSeconds += (dt - ts.smoothedFrameSeconds) * 0.1f;
    ++ts.frameCount;

    InputState::get().beginFrame();
    {
        World::PassScope pass;
        for (auto& s : systems_) s->beginFrame();
    }

    // Fixed steps: the physics clock trails the frame clock and catches up, a bounded number of steps at most.
    world.runStarts();
    accumulator_ += dt;
    int steps = 0;
    while (accumulator_ + 1e-9 >= kFixedStep && steps < opts_.maxPhysicsStepsPerFrame) {
        accumulator_ -= kFixedStep;
        ts.fixedTime += kFixedStep;
        ts.inFixedStep = true;
        world.runPhysicsStep();
        {
            World::PassScope pass;
            for (auto& s : systems_) s->fixedStep(kFixedStep);
        }
        ts.inFixedStep = false;
        ++steps;
    }
    if (steps == opts_.maxPhysicsStepsPerFrame && accumulator_ >= kFixedStep) accumulator_ = 0.0;  // drop the debt
    lastSteps_ = steps;
    ts.time += dt;

    world.runUpdate();
    world.runRoutines(false);
    {
        World::PassScope pass;
        for (auto& s : systems_) s->animate(dt);
    }
    world.runAfterUpdate();
    {
        World::PassScope pass;
        for (auto& s : systems_) s->render();
    }
    world.runRoutines(true);
    world.tickDelayedDestroys();
    world.compactTickLists();

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        loadSceneNow(name);
    }
}

void Engine::run(const std::function<bool()>& shouldStop) {
    lastWall_ = -1.0;
#if defined(__EMSCRIPTEN__)
    // In a page the browser owns the loop: one frame per animation frame, and run never returns to its caller.
    // Fixed-step runs (tests under node) keep the plain loop below.
    if (opts_.fixedFrameStep <= 0.0f) {
        static std::function<bool()> stop;
        stop = shouldStop;
        emscripten_set_main_loop_arg(
            [](void* self) {
                Engine& e = *static_cast<Engine*>(self);
                if (e.quit_ || (stop && stop())) {
                    emscripten_cancel_main_loop();
                    World::get().quit();
                    return;
                }
                e.runFrame();
            },
            this, 0, 1);
        return;
    }
#endif
    while (!quit_ && !(shouldStop && shouldStop())) runFrame();
    World::get().quit();
}

void Engine::requestSceneLoad(std::string name) { pendingScene_ = std::move(name); }

bool Engine::loadSceneNow(const std::string& name) {
    if (!loader_) {
        logError("no scene loader is installed; cannot load '", name, "'");
        return false;
    }
    const bool ok = loader_(name);
#if defined(__GLIBC__)
    // A load frees nearly as much as it builds (the old scene, parse trees, the generators' scratch): hand the
    // free pages back, so a dive does not carry its loading's leftovers for its whole length.
    malloc_trim(0);
#endif
    return ok;
}

void Engine::notifySceneLoaded() {
    for (auto& s : systems_) s->sceneLoaded();
}

void Engine::notifySceneUnloaded() {
    for (auto& sys : systems_) sys->sceneUnloaded();
}

void Engine::reset() {
    World::get().clear();
    for (auto& s : systems_) s->sceneUnloaded();
    removeAllSystems();
    TimeState::get().reset();
    InputState::get().reset();
    accumulator_ = 0.0;
    lastWall_ = -1.0;
    pendingScene_.clear();
    quit_ = false;
    lastSteps_ = 0;
    opts_ = LoopOptions{};
}

}  // namespace dive

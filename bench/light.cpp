// Main-thread cost of the light meshes rebuilt every frame, in the first dive site the way the game runs it
// headless: after the jump and a few seconds of swimming, one rebuild of the god-ray curtains (120 vertices) and
// one of the fog wall (6 vertices), the camera moving a little each time so the grid snap and the texture frame
// change as they do in play (the move is inside the timing, so the figure is an upper bound). Target: under 10 us each.
#include <benchmark/benchmark.h>

#include <string>

#include "environment/god_rays.hpp"
#include "environment/underwater_fog.hpp"
#include "environment/view_camera.hpp"
#include "bench/reef_support.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class DiveSite {
public:
    DiveSite() {
        if (!Engine::get().loadSceneNow("level1")) {
            error_ = SceneLoader::lastError();
            return;
        }
        // The jump, then swimming forward and down for a while.
        for (int i = 0; i < 6 * 60; ++i) Engine::get().runFrame(kStep);
        InputState::get().setKey(Key::W, true);
        InputState::get().setKey(Key::C, true);
        for (int i = 0; i < 3 * 60; ++i) Engine::get().runFrame(kStep);
        if (!ActiveViewCamera()) error_ = "no active camera after the jump";
    }
    const std::string& error() const { return error_; }

    // Moves the camera by a small step each call: a new grid cell now and then, like a swimming diver.
    void nudgeCamera(long i) {
        SceneObject& cam = ActiveViewCamera()->object();
        const Vec3 at = cam.position();
        cam.setPosition({at.x + (i & 1 ? 0.31f : -0.29f), at.y, at.z + 0.05f});
    }

private:
    bench::GameRuntime runtime_{false, kStep};
    std::string error_;
};

template <class T>
void RunRebuild(benchmark::State& state, const char* object) {
    DiveSite site;
    if (!site.error().empty()) {
        state.SkipWithError(site.error().c_str());
        return;
    }
    SceneObject* o = findObject(object);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c || !c->mf) {
        state.SkipWithError((std::string("no ") + object + " in level1").c_str());
        return;
    }
    long i = 0;
    for (auto _ : state) {
        site.nudgeCamera(i++);  // counted too: a few transform writes, small beside the rebuild
        c->Init();
        benchmark::DoNotOptimize(c->mf->positions().data());
    }
    state.counters["vertices"] = static_cast<double>(c->mf->vertexCount());
}

void BM_GodRaysRebuild(benchmark::State& state) { RunRebuild<GodRays>(state, "GodRays"); }
BENCHMARK(BM_GodRaysRebuild)->Unit(benchmark::kMicrosecond);

void BM_FogWallRebuild(benchmark::State& state) { RunRebuild<UnderwaterFog>(state, "FogWall"); }
BENCHMARK(BM_FogWallRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

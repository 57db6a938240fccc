// Time to load the first dive site's scene file in place of the current scene, the way the game loads it: read the
// file, expand and check it, build every object and create its components (milliseconds per load). And the time to
// clone templates at run time, as fish schools and the coral field do (microseconds per clone, created and
// removed again in batches of 100).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/reef_support.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

void BM_LoadLevel1(benchmark::State& state) {
    bench::GameRuntime runtime(false, 1.0f / 60.0f);
    for (auto _ : state) {
        if (!Engine::get().loadSceneNow("level1")) {
            state.SkipWithError(SceneLoader::lastError().c_str());
            return;
        }
    }
}
BENCHMARK(BM_LoadLevel1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CloneTemplate(benchmark::State& state, const char* name) {
    bench::GameRuntime runtime(false, 1.0f / 60.0f);
    SceneLoader::loadSceneFromText(R"({"objects": [{"name": "School"}]})", "scenes/bench.json", "bench");
    SceneObject* school = findObject("School");
    auto t = SceneLoader::loadTemplate(name);
    std::vector<SceneObject*> made;
    for (auto _ : state) {
        made.clear();
        for (int i = 0; i < 100; ++i) made.push_back(clone(*t, school));
        state.PauseTiming();
        for (SceneObject* o : made) destroy(o);
        World::get().flushDestroyed();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_CAPTURE(BM_CloneTemplate, reef_fish, "fish_striped")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CloneTemplate, barracuda, "barracuda")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

// Time to load the first dive site's scene file in place of the current scene, the way the game loads it: read the
// file, expand and check it, build every object and create its components (milliseconds per load). And the time to
// clone templates at run time, as fish schools and the coral field do (microseconds per clone, created and
// removed again in batches of 100).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

class Runtime {
public:
    Runtime() : dir_(std::filesystem::temp_directory_path() / ("reefdive-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        setLogQuiet(true);
        Device::setHeadless(true);
        RuntimeOptions ro;
        ro.settingsDir = dir_.string();
        ro.fixedFrameStep = 1.0f / 60.0f;
        assembleRuntime(ro);
    }
    ~Runtime() {
        Engine::get().reset();
        InputState::get().reset();
        setLogQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

void BM_LoadLevel1(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) {
        if (!Engine::get().loadSceneNow("level1")) {
            state.SkipWithError(SceneLoader::lastError().c_str());
            return;
        }
    }
}
BENCHMARK(BM_LoadLevel1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CloneTemplate(benchmark::State& state, const char* name) {
    Runtime runtime;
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

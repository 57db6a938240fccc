// Time to load the first dive site's scene file in place of the current scene, the way the game loads it: read the
// file, expand and check it, build every object and create its components. Counters: milliseconds per load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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

}  // namespace
}  // namespace dive

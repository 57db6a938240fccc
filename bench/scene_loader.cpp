// Time to load the first dive site's scene file in place of the current scene, the way the game loads it: read the
// file, expand and check it, build every object and create its components. Counters: milliseconds per load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "content/sounds/game_sounds.hpp"
#include "platform/ads/ad_system.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/window/window.hpp"

namespace dive {
namespace {

class Runtime {
public:
    Runtime() : dir_(std::filesystem::temp_directory_path() / ("reefdive-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        Engine::get().reset();
        setLogQuiet(true);
        Device::setHeadless(true);
        SettingsStore::instance().open(dir_);
        LoopOptions lo;
        lo.fixedFrameStep = 1.0f / 60.0f;
        Engine::get().setOptions(lo);
        useNullRenderer(1280, 720);
        loadGameSounds(installAudioSystem(AudioOutput::Null).service().library());
        Engine::get().addSystem(std::make_shared<PhysicsSystem>());
        installUiSystem();
        installAnimationSystem();
        installAdSystem();
        SceneLoader::install();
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

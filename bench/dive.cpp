// Main-thread time of a whole frame of the first dive site, headless the way the game runs it (null renderer,
// recorded audio with the real clips, physics, animation, UI, ads): after the jump, the diver swims forward and
// turns now and then, sinking toward the seabed. Counters: the median and the 99th percentile of the frame time,
// in milliseconds. Target: under 1 ms at the 99th percentile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/sounds/game_sounds.hpp"
#include "platform/ads/ad_service.hpp"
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

constexpr float kStep = 1.0f / 60.0f;

class DiveRuntime {
public:
    DiveRuntime() : dir_(std::filesystem::temp_directory_path() / ("reefdive-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        Engine::get().reset();
        setLogQuiet(true);
        Device::setHeadless(true);
        SettingsStore::instance().open(dir_);
        LoopOptions lo;
        lo.fixedFrameStep = kStep;
        Engine::get().setOptions(lo);
        useNullRenderer(1280, 720);
        loadGameSounds(installAudioSystem(AudioOutput::Null).service().library());
        Engine::get().addSystem(std::make_shared<PhysicsSystem>());
        installUiSystem();
        installAnimationSystem();
        installAdSystem();
        SceneLoader::install();
    }
    ~DiveRuntime() {
        Engine::get().reset();
        InputState::get().reset();
        setLogQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_Level1Frame(benchmark::State& state) {
    DiveRuntime runtime;
    if (!Engine::get().loadSceneNow("level1")) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return;
    }
    // The jump and the first seconds of the dive, then swimming.
    for (int i = 0; i < 6 * 60; ++i) Engine::get().runFrame(kStep);
    InputState& in = InputState::get();
    in.setKey(Key::W, true);
    in.setKey(Key::C, true);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    long frame = 0;
    for (auto _ : state) {
        // A turn of a second every four.
        in.setKey(Key::D, frame % 240 < 60);
        const auto t0 = std::chrono::steady_clock::now();
        Engine::get().runFrame(kStep);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
        ++frame;
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}
BENCHMARK(BM_Level1Frame)->UseManualTime()->Iterations(1800)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dive

// Main-thread time of a whole frame of the first dive site, headless the way the game runs it (null renderer,
// recorded audio with the real clips, physics, animation, UI, ads): after the jump, the diver swims forward and
// turns now and then, sinking toward the seabed. Counters: the median and the 99th percentile of the frame time,
// in milliseconds. Target: under 1 ms at the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

constexpr float kStep = 1.0f / 60.0f;

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_Level1Frame(benchmark::State& state) {
    bench::GameRuntime runtime(false, kStep);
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

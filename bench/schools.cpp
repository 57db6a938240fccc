// Fish schools on the main thread, with the real worker thread beside them.
//   BM_SchoolMainThread/N: one school of N fish over a seabed its probe rays can hit; the cost of the
//     school's per-frame pass (turn, move, group area, depth limit, probe ray, request) per fish. Target:
//     <= 0.5 us per fish at 2,000.
//   BM_StressScene: "schools_stress" (20,000 fish in eight schools with predators, null renderer), frames
//     paced at 60 per second as in play: the main thread's frame, how many frames pass between two results
//     of a school (how stale its headings get), and the worker's share of one core.
#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/reef_support.hpp"
#include "marine/fish_flock_controller.hpp"
#include "marine/flock_main.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_SchoolMainThread(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::GameRuntime runtime(false, kStep, 5);
    using json = nlohmann::json;
    // The seabed just under the school and a rock in its middle: the probes hit now and then, as on a reef.
    const json scene = {
        {"objects",
         {{{"name", "Seabed"},
           {"position", {0, -31, 0}},
           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {300, 2, 300}}}}}}}},
          {{"name", "Rock"},
           {"position", {0, -22, 0}},
           {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {3, 3, 3}}}}}}}},
          {{"name", "School"},
           {"position", {0, -20, 0}},
           {"components",
            {{{"type", "FishFlockController"},
              {"fields",
               {{"fishTemplate", "fish_silver"},
                {"fishAmount", n},
                {"swimmingAreaWidth", 40},
                {"swimmingAreaHeight", 20},
                {"swimmingAreaDepth", 40},
                {"groupAreaWidth", 24},
                {"groupAreaHeight", 14},
                {"groupAreaDepth", 24},
                {"fishSize", 0.6},
                {"collisionAvoidLayer", 1}}}}}}}}}};
    SceneLoader::loadSceneFromText(scene.dump(), "school_bench.json", "school_bench");
    for (int i = 0; i < 60; ++i) {
        Engine::get().runFrame(kStep);
        FlockMain::WaitUntilIdle();
    }
    // The loop leaves the school alone from here on; the benchmark calls its pass itself, alone in the timing.
    FishFlockController* school = findObject("School")->getComponent<FishFlockController>();
    school->setEnabled(false);
    for (auto _ : state) school->update();
    // Seconds per fish, printed with its prefix: "420n" is 0.42 us.
    state.counters["per_fish"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["fish"] = n;
}
BENCHMARK(BM_SchoolMainThread)->Arg(100)->Arg(500)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_StressScene(benchmark::State& state) {
    bench::GameRuntime runtime(false, kStep, 5);
    FlockMain::SetExact(false);  // the worker beside the frame, as in the window
    if (!Engine::get().loadSceneNow("schools_stress")) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return;
    }
    std::vector<FishFlockController*> schools = allComponentsOfType<FishFlockController>();
    for (int i = 0; i < 120; ++i) Engine::get().runFrame(kStep);  // every school has had results
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    int stalest = 0;
    double staleSum = 0;
    int staleCount = 0;
    const double busy0 = FlockMain::BusySeconds();
    const auto wall0 = Clock::now();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Engine::get().runFrame(kStep);
        const auto t1 = Clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        for (auto* s : schools) {
            const int gap = s->framesBetweenResults();
            stalest = std::max(stalest, gap);
            staleSum += gap;
            ++staleCount;
        }
        // Paced as a 60 Hz display would: the worker gets the time a real frame leaves it.
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    std::sort(frames.begin(), frames.end());
    double mean = 0;
    for (double f : frames) mean += f;
    mean /= static_cast<double>(frames.size());
    state.counters["frame_ms_mean"] = mean;
    state.counters["frame_ms_p95"] = frames[std::min(frames.size() - 1, frames.size() * 95 / 100)];
    state.counters["frames_between_results_mean"] = staleCount ? staleSum / staleCount : 0;
    state.counters["frames_between_results_max"] = stalest;
    state.counters["worker_core_share"] = (FlockMain::BusySeconds() - busy0) / wall;
    int fish = 0;
    for (auto* s : schools) fish += static_cast<int>(s->behaviours.size());
    state.counters["fish"] = fish;
}
BENCHMARK(BM_StressScene)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dive

#pragma once
// The game in its OpenGL window at 1280x720, for the GL benchmarks: the one runtime assembly with a fixed 1/60 s
// step and seed 1, and frames timed from the start of the engine frame until the GPU has finished it (the swap
// included), with the main thread's own processor time in that frame beside it (the game's work and the GL
// driver's share that runs on the calling thread, not the rasterizer's threads). Configurations (quality level, edge smoothing) are timed in alternating blocks, so drift in the
// machine's speed hits them all alike. Needs a display; without one the benchmarks are skipped.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/input.hpp"
#include "reef_support.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_stats.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"

namespace dive::bench {

constexpr float kGlStep = 1.0f / 60.0f;
constexpr int kGlWidth = 1280, kGlHeight = 720;

// The game in its window with the GL benches' step and seed.
class GlDiveRuntime : public GameRuntime {
public:
    GlDiveRuntime() : GameRuntime(true, kGlStep, 1) {}
};

// Loads level1 and dives as a player does: the jump, then four seconds sinking while swimming forward (about 10 m
// deep), at Low to get there sooner. The diver is left swimming forward. False (the benchmark skipped) when the
// window or the scene is missing.
inline bool DiveIntoLevel1(benchmark::State& state, const GlDiveRuntime& runtime) {
    if (!runtime.ok()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return false;
    }
    if (!Engine::get().loadSceneNow("level1")) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return false;
    }
    InputState& in = InputState::get();
    QualitySettings::setQualityLevel(0);
    for (int i = 0; i < 6 * 60; ++i) Engine::get().runFrame(kGlStep);
    in.setKey(Key::W, true);
    in.setKey(Key::C, true);
    for (int i = 0; i < 4 * 60; ++i) Engine::get().runFrame(kGlStep);
    in.setKey(Key::C, false);
    return true;
}

inline double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Wall time of one frame; `mainCpuMs`, when given, gets the main thread's processor time in it.
inline double GlFrameMs(double* mainCpuMs = nullptr) {
    const double c0 = ThreadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    Engine::get().runFrame(kGlStep);
    Engine::get().system<RenderSystem>()->backend().waitIdle();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (mainCpuMs) *mainCpuMs = ThreadCpuMs() - c0;
    return ms;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// One configuration to time: a name for the output and what sets it up.
struct GlConfig {
    std::string name;
    int quality = 0;
    QualitySettings::EdgeSmoothing edges = QualitySettings::EdgeSmoothing::ByLevel;
    std::function<void()> apply;  // anything else to set before its block (may be empty)
};

// Processor time of the whole process so far (every thread: the game's, the flock worker's and the software
// rasteriser's). Per frame it moves far less with the machine's load than the wall clock does.
inline double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
struct GlResult {
    double cpu = 0;
    std::vector<double> ms, mainCpuMs;
    RenderStats stats;
};

// Times each configuration in `rounds` alternating blocks of `frames` frames (after a few warm-up frames for new
// targets), prints one line each and sets the benchmark's counters. REEFDIVE_BENCH_SHOTS=DIR saves the first
// timed frame of each configuration as DIR/<prefix>_<name>.png (spaces as _).
inline void TimeConfigs(benchmark::State& state, const std::string& prefix, const std::vector<GlConfig>& configs,
                        int rounds = 6, int frames = 20) {
    constexpr int kWarmFrames = 3;
    const char* shots = std::getenv("REEFDIVE_BENCH_SHOTS");
    std::vector<GlResult> results(configs.size());
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (size_t k = 0; k < configs.size(); ++k) {
                QualitySettings::setQualityLevel(configs[k].quality);
                QualitySettings::setEdgeSmoothing(configs[k].edges);
                if (configs[k].apply) configs[k].apply();
                for (int i = 0; i < kWarmFrames; ++i) GlFrameMs();
                if (round == 0 && shots) {
                    std::string file = prefix + "_" + configs[k].name + ".png";
                    std::replace(file.begin(), file.end(), ' ', '_');
                    requestScreenshot(std::string(shots) + "/" + file);
                }
                const double c0 = CpuMs();
                for (int i = 0; i < frames; ++i) {
                    double mainMs = 0;
                    results[k].ms.push_back(GlFrameMs(&mainMs));
                    results[k].mainCpuMs.push_back(mainMs);
                }
                results[k].cpu += CpuMs() - c0;
                results[k].stats = lastRenderStats();
            }
    }
    QualitySettings::setEdgeSmoothing(QualitySettings::EdgeSmoothing::ByLevel);
    for (size_t k = 0; k < configs.size(); ++k) {
        const double med = Median(results[k].ms);
        const RenderStats& s = results[k].stats;
        const std::string& n = configs[k].name;
        state.counters[n + "_ms"] = med;
        state.counters[n + "_triangles"] = s.triangles;
        state.counters[n + "_draws"] = s.drawCalls;
        state.counters[n + "_Mpixels"] = static_cast<double>(s.pixels) / 1e6;
        const double cpu = results[k].ms.empty() ? 0.0 : results[k].cpu / static_cast<double>(results[k].ms.size());
        state.counters[n + "_cpu_ms"] = cpu;
        const double mainMed = Median(results[k].mainCpuMs);
        state.counters[n + "_main_cpu_ms"] = mainMed;
        std::printf("%s at %dx%d, %s: median %.2f ms/frame (%.1f fps) over %zu frames, %d draw calls, %d triangles, "
                    "%.2f M pixels, %d shadow casters, %d shadow receivers, %d renderers visible, %d groups culled, mean processor time %.2f "
                    "ms/frame (all threads), main thread %.2f ms/frame (median)\n",
                    prefix.c_str(), kGlWidth, kGlHeight, n.c_str(), med, 1000.0 / med, results[k].ms.size(),
                    s.drawCalls, s.triangles, static_cast<double>(s.pixels) / 1e6, s.shadowCasters, s.shadowReceivers,
                    s.visibleRenderers, s.culledGroups, cpu, mainMed);
    }
    std::fflush(stdout);
}

}  // namespace dive::bench

// The first dive site on the machine's OpenGL in the game window at 1280x720, the way a player sees it: after
// the jump the diver sinks to about 14 m and swims on; then frames are timed in alternating blocks at High and
// Low quality, so drift in the machine's speed hits both alike. A frame is timed from the start of the engine
// frame until the GPU has finished it (the swap included). REEFDIVE_BENCH_SHOTS=DIR saves a screenshot of each level. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/dev/bench/bench_level1_gl
// On two cores: taskset -c 0,1 (llvmpipe follows the process's CPU set). Without a display it is skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.hpp"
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

namespace dive {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;
constexpr int kRounds = 6, kWarmFrames = 3, kTimedFrames = 20;

class GlDiveRuntime {
public:
    GlDiveRuntime()
        : dir_(std::filesystem::temp_directory_path() / ("reefdive-glbench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        setLogQuiet(true);
        random::initState(1);
        RuntimeOptions ro;
        ro.video = RuntimeOptions::Video::Window;
        ro.width = kW;
        ro.height = kH;
        ro.settingsDir = dir_.string();
        ro.fixedFrameStep = kStep;
        try {
            assembleRuntime(ro);
            ok_ = true;
        } catch (const RuntimeError&) {
            return;
        }
        SettingsStore::instance().set("disabletutorial", 1);  // no message box over the view
    }
    ~GlDiveRuntime() {
        Engine::get().reset();
        InputState::get().reset();
        QualitySettings::reset();
        setLogQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }

private:
    std::filesystem::path dir_;
    bool ok_ = false;
};

double FrameMs() {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::get().runFrame(kStep);
    Engine::get().system<RenderSystem>()->backend().waitIdle();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_Level1UnderWater(benchmark::State& state) {
    GlDiveRuntime runtime;
    if (!runtime.ok()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    if (!Engine::get().loadSceneNow("level1")) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return;
    }
    const int high = QualitySettings::count() - 1;
    InputState& in = InputState::get();
    // The jump, then four seconds sinking forward, at Low to get there sooner.
    QualitySettings::setQualityLevel(0);
    for (int i = 0; i < 6 * 60; ++i) Engine::get().runFrame(kStep);
    in.setKey(Key::W, true);
    in.setKey(Key::C, true);
    for (int i = 0; i < 4 * 60; ++i) Engine::get().runFrame(kStep);
    in.setKey(Key::C, false);

    // REEFDIVE_BENCH_SHOTS=DIR saves the first timed frame of each level there, to compare the look.
    const char* shots = std::getenv("REEFDIVE_BENCH_SHOTS");
    std::vector<double> ms[2];
    RenderStats stats[2];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (int q : {high, 0}) {
                QualitySettings::setQualityLevel(q);
                for (int i = 0; i < kWarmFrames; ++i) FrameMs();  // new targets, first use of a size
                if (round == 0 && shots) requestScreenshot(std::string(shots) + "/level1_q" + std::to_string(q) + ".png");
                for (int i = 0; i < kTimedFrames; ++i) ms[q == 0 ? 0 : 1].push_back(FrameMs());
                stats[q == 0 ? 0 : 1] = lastRenderStats();
            }
    }
    const char* names[2] = {"low", "high"};
    for (int k : {1, 0}) {
        const double med = Median(ms[k]);
        const RenderStats& s = stats[k];
        state.counters[std::string(names[k]) + "_ms"] = med;
        state.counters[std::string(names[k]) + "_triangles"] = s.triangles;
        state.counters[std::string(names[k]) + "_draws"] = s.drawCalls;
        state.counters[std::string(names[k]) + "_pixels"] = static_cast<double>(s.pixels);
        std::printf("level1 under water at %dx%d, %s: median %.2f ms/frame (%.1f fps) over %zu frames, %d draw "
                    "calls, %d triangles, %.2f M pixels, %d shadow casters\n",
                    kW, kH, names[k], med, 1000.0 / med, ms[k].size(), s.drawCalls, s.triangles,
                    static_cast<double>(s.pixels) / 1e6, s.shadowCasters);
    }
}
BENCHMARK(BM_Level1UnderWater)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dive

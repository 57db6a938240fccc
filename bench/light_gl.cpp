// What the light and water effects cost on the machine's OpenGL, at each dive site in the game window at
// 1280x720, at High and at Low quality: after the jump the diver swims down to a few metres over the seabed
// (as bench_dive_sites does) and hangs there; then frames are timed in blocks with every effect on, with each
// effect switched off in turn (its scene objects made inactive), with the caustics drawn as a second pass over
// their receivers instead of by the lit shader, with the light curtains drawn at full size instead of a
// quarter, with no level-of-detail fades (what the dithered fading costs) and with every effect off, the blocks
// interleaved round after round (each round starting at another case) so drift in the machine's speed hits
// every case alike. A frame is timed from the start of the engine frame until the GPU has finished it; beside
// it the processor time of a frame over every thread, the figure to compare on a busy machine.
// REEFDIVE_BENCH_SHOTS=DIR saves, with every effect on, the view looking up toward the surface, across the reef
// and down at the caustics, each also at the same moment with the curtains at full size and with the caustics
// as a second pass. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_light_gl [--benchmark_filter=level5/high]
// Without a display it is skipped.
#include "gl_window.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "environment/bubbles.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/runtime/runtime.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

using bench::CpuMs;
using bench::GlDiveRuntime;
using bench::Median;
constexpr float kStep = bench::kGlStep;
constexpr int kW = bench::kGlWidth, kH = bench::kGlHeight;
constexpr int kRounds = 4, kWarmFrames = 3, kTimedFrames = 12;

double FrameMs() { return bench::GlFrameMs(); }

// One effect: the scene objects that make it (and those only some sites have). Bubbles are their generators
// (the diver's regulator and the seabed's vents) and the bubbles already in the water.
struct Effect {
    const char* name;
    std::vector<const char*> objects;
    std::vector<const char*> optional = {};
    bool bubbles = false;
};

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> all = {
        {"god rays", {"GodRays"}},
        {"fog wall", {"FogWall"}},
        {"caustics", {"Caustics"}},
        {"sea colour", {"SeaWater"}},
        {"bubbles", {"Regulator"}, {"Vents"}, true},
    };
    return all;
}

class Switches {
public:
    Switches() {
        for (const Effect& e : Effects()) {
            std::vector<SceneObject*> objs;
            for (const char* n : e.objects)
                if (SceneObject* o = findObject(n)) objs.push_back(o);
                else missing_ += std::string(missing_.empty() ? "" : ", ") + n;
            for (const char* n : e.optional)
                if (SceneObject* o = findObject(n)) objs.push_back(o);
            objects_.push_back(objs);
        }
    }
    const std::string& missing() const { return missing_; }
    // Effect k on or off (the bubbles in the water too).
    void set(size_t k, bool on) {
        for (SceneObject* o : objects_[k]) o->setActive(on);
        if (!Effects()[k].bubbles) return;
        if (!on) {
            for (Bubbles* b : World::get().findObjectsOfType<Bubbles>()) {
                b->object().setActive(false);
                hidden_.push_back(&b->object());
            }
        } else {
            for (SceneObject* o : hidden_) o->setActive(true);
            hidden_.clear();
        }
    }
    void setAll(bool on) {
        for (size_t k = 0; k < objects_.size(); ++k) set(k, on);
    }

private:
    std::vector<std::vector<SceneObject*>> objects_;
    std::vector<SceneObject*> hidden_;
    std::string missing_;
};

// Off the boat, then forward and down until the diver is a few metres over the seabed (or a minute has
// passed), then a second coming to rest.
bool SwimDown(benchmark::State& state, const char* site) {
    if (!Engine::get().loadSceneNow(site)) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return false;
    }
    QualitySettings::setQualityLevel(0);
    bench::DescendToSeabed(kStep, 6.0f);
    InputState::get().setKey(Key::W, false);
    for (int i = 0; i < 60; ++i) Engine::get().runFrame(kStep);
    return true;
}

// Points the follow camera: it hangs behind its pivot, so pitching the pivot swings the view up or down round
// the diver.
void Look(float pitch) {
    if (SceneObject* pivot = findObject("CameraPivot")) pivot->setLocalEulerAngles({pitch, 0, 0});
}

// The cases timed, in order: every effect on; each effect off in turn; the caustics as a second pass; the
// curtains at full size; no level-of-detail fades (the corals' at the reef's edge among them); all off.
struct Case {
    std::string name;
    int off = -1;  // the effect switched off; -2 every one
    bool causticsPass = false;
    bool fullSizeCurtains = false;
    bool noFades = false;
};

std::vector<Case> Cases() {
    std::vector<Case> c{{"every effect on"}};
    for (size_t e = 0; e < Effects().size(); ++e) c.push_back({std::string(Effects()[e].name) + " off", static_cast<int>(e)});
    c.push_back({"caustics as a second pass", -1, true});
    c.push_back({"curtains at full size", -1, false, true});
    c.push_back({"no level-of-detail fades", -1, false, false, true});
    c.push_back({"every effect off", -2});
    return c;
}

void BM_LightEffectsGl(benchmark::State& state, const char* site, bool highQuality) {
    GlDiveRuntime runtime;
    if (!runtime.ok()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    if (!SwimDown(state, site)) return;
    const int q = highQuality ? QualitySettings::count() - 1 : 0;
    const char* level = highQuality ? "high" : "low";
    QualitySettings::setQualityLevel(q);

    Switches sw;
    if (!sw.missing().empty()) {
        state.SkipWithError((std::string(site) + " lacks " + sw.missing()).c_str());
        return;
    }
    const std::vector<Case> cases = Cases();
    std::vector<std::vector<double>> ms(cases.size());
    std::vector<double> cpu(cases.size(), 0.0);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (size_t k = 0; k < cases.size(); ++k) {
                // Each round starts one case further on: a block run first in a round came out slower on a
                // busy machine, whatever it timed.
                const size_t c = (k + static_cast<size_t>(round) * 3) % cases.size();
                sw.setAll(cases[c].off != -2);
                if (cases[c].off >= 0) sw.set(static_cast<size_t>(cases[c].off), false);
                RenderOptions::get().projectedLight = !cases[c].causticsPass;
                RenderOptions::get().lowResolution = !cases[c].fullSizeCurtains;
                RenderOptions::get().lodFades = !cases[c].noFades;
                for (int i = 0; i < kWarmFrames; ++i) FrameMs();
                const double c0 = CpuMs();
                for (int i = 0; i < kTimedFrames; ++i) ms[c].push_back(FrameMs());
                cpu[c] += CpuMs() - c0;
            }
        sw.setAll(true);
        RenderOptions::get().projectedLight = true;
        RenderOptions::get().lowResolution = true;
        RenderOptions::get().lodFades = true;
    }
    const double all = Median(ms[0]), allCpu = cpu[0] / static_cast<double>(ms[0].size());
    state.counters["all_on_fps"] = 1000.0 / all;
    state.counters["all_on_cpu_ms"] = allCpu;
    std::printf("%s under water at %dx%d, %s, %zu frames a case, wall median (processor time a frame, every thread):\n",
                site, kW, kH, level, ms[0].size());
    for (size_t c = 0; c < cases.size(); ++c) {
        const double m = Median(ms[c]), p = cpu[c] / static_cast<double>(ms[c].size());
        std::printf("  %-26s %6.2f ms (%5.1f fps) (%6.1f ms)", cases[c].name.c_str(), m, 1000.0 / m, p);
        if (c > 0) std::printf("  against every effect on %+6.2f ms (%+6.1f ms)", m - all, p - allCpu);
        std::printf("\n");
    }
    std::fflush(stdout);

    if (const char* shots = std::getenv("REEFDIVE_BENCH_SHOTS")) {
        struct View {
            const char* name;
            float pitch;
        };
        // The pivot starts at 12 degrees down; negative pitches look up.
        const View views[] = {{"up", -55.0f}, {"across", 8.0f}, {"down", 65.0f}};
        for (const View& v : views) {
            Look(v.pitch);
            for (int i = 0; i < 20; ++i) Engine::get().runFrame(kStep);
            const std::string base = std::string(shots) + "/light_" + site + "_" + v.name + "_" + level;
            requestScreenshot(base + ".png");
            Engine::get().runFrame(kStep);
            // The same moment (no time passes) with the curtains at full size, to hold the two side by side.
            RenderOptions::get().lowResolution = false;
            requestScreenshot(base + "_full_size_curtains.png");
            Engine::get().runFrame(0.0f);
            RenderOptions::get().lowResolution = true;
            // And with the caustics as a second pass over their receivers.
            RenderOptions::get().projectedLight = false;
            requestScreenshot(base + "_caustics_pass.png");
            Engine::get().runFrame(0.0f);
            RenderOptions::get().projectedLight = true;
        }
    }
}

// Every site at High and at Low, as BM_LightEffectsGl/<site>/<high|low>.
[[maybe_unused]] const bool kRegistered = [] {
    for (const char* site : {"level1", "level2", "level4", "level5"})
        for (const bool high : {true, false})
            benchmark::RegisterBenchmark(
                (std::string("BM_LightEffectsGl/") + site + (high ? "/high" : "/low")).c_str(), BM_LightEffectsGl,
                site, high)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    return true;
}();

}  // namespace
}  // namespace dive

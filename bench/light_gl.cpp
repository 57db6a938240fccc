// What the light and water effects cost on the machine's OpenGL, in the first dive site in the game window at
// 1280x720: after the jump the diver sinks to the reef and hangs there; then frames are timed in blocks with
// every effect on, with each effect switched off in turn (its scene objects made inactive) and with all of them
// off, at High and at Low quality, the blocks interleaved round after round so drift in the machine's speed hits
// every case alike. A frame is timed from the start of the engine frame until the GPU has finished it.
// REEFDIVE_BENCH_SHOTS=DIR saves, with every effect on, the view looking up toward the surface, across the reef
// and down at the caustics at both levels. Needs a display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/dev/bench/bench_light_gl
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

using bench::GlDiveRuntime;
using bench::Median;
constexpr float kStep = bench::kGlStep;
constexpr int kW = bench::kGlWidth, kH = bench::kGlHeight;
constexpr int kRounds = 4, kWarmFrames = 3, kTimedFrames = 15;

double FrameMs() { return bench::GlFrameMs(); }

// One effect: the scene objects that make it. Bubbles are their generators (the vents and the diver's
// regulator) and the bubbles already in the water.
struct Effect {
    const char* name;
    std::vector<const char*> objects;
    bool bubbles = false;
};

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> all = {
        {"god rays", {"GodRays"}},
        {"fog wall", {"FogWall"}},
        {"caustics", {"Caustics"}},
        {"sea colour", {"SeaWater"}},
        {"bubbles", {"Vents", "Regulator"}, true},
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

// Points the follow camera: it hangs behind its pivot, so pitching the pivot swings the view up or down round
// the diver.
void Look(float pitch) {
    if (SceneObject* pivot = findObject("CameraPivot")) pivot->setLocalEulerAngles({pitch, 0, 0});
}

void BM_LightEffectsGl(benchmark::State& state) {
    GlDiveRuntime runtime;
    if (!bench::DiveIntoLevel1(state, runtime)) return;
    const int high = QualitySettings::count() - 1;
    // Then two seconds coming to rest over the reef.
    InputState::get().setKey(Key::W, false);
    for (int i = 0; i < 2 * 60; ++i) Engine::get().runFrame(kStep);

    Switches sw;
    if (!sw.missing().empty()) {
        state.SkipWithError(("level1 lacks " + sw.missing()).c_str());
        return;
    }
    const size_t n = Effects().size();
    // Case 0: all on; 1..n: effect k-1 off; n+1: all off. [case][0 low, 1 high]
    std::vector<std::vector<double>> ms[2];
    ms[0].resize(n + 2);
    ms[1].resize(n + 2);
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (int q : {high, 0}) {
                QualitySettings::setQualityLevel(q);
                for (size_t c = 0; c < n + 2; ++c) {
                    sw.setAll(c != n + 1);
                    if (c >= 1 && c <= n) sw.set(c - 1, false);
                    for (int i = 0; i < kWarmFrames; ++i) FrameMs();
                    for (int i = 0; i < kTimedFrames; ++i) ms[q == 0 ? 0 : 1][c].push_back(FrameMs());
                }
                sw.setAll(true);
            }
    }
    const char* levels[2] = {"low", "high"};
    for (int k : {1, 0}) {
        const double all = Median(ms[k][0]), none = Median(ms[k][n + 1]);
        state.counters[std::string(levels[k]) + "_all_on_fps"] = 1000.0 / all;
        std::printf("level1 under water at %dx%d, %s: every effect on %.2f ms/frame (%.1f fps), all off %.2f ms "
                    "(%.1f fps); %zu frames a case\n",
                    kW, kH, levels[k], all, 1000.0 / all, none, 1000.0 / none, ms[k][0].size());
        for (size_t e = 0; e < n; ++e) {
            const double off = Median(ms[k][e + 1]);
            std::printf("  %-10s off: %.2f ms (%.1f fps), costs %+.2f ms\n", Effects()[e].name, off, 1000.0 / off,
                        all - off);
        }
    }

    if (const char* shots = std::getenv("REEFDIVE_BENCH_SHOTS")) {
        struct View {
            const char* name;
            float pitch;
        };
        // The pivot starts at 12 degrees down; negative pitches look up.
        const View views[] = {{"up", -55.0f}, {"across", 8.0f}, {"down", 65.0f}};
        for (int q : {high, 0})
            for (const View& v : views) {
                QualitySettings::setQualityLevel(q);
                Look(v.pitch);
                for (int i = 0; i < 20; ++i) Engine::get().runFrame(kStep);
                requestScreenshot(std::string(shots) + "/light_" + v.name + "_q" + std::to_string(q) + ".png");
                Engine::get().runFrame(kStep);
            }
    }
}
BENCHMARK(BM_LightEffectsGl)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dive

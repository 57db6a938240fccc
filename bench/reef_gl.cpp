// The reef in the game window at 1280x720 on the machine's OpenGL, as a player watching the autopilot sees it:
// level1 is started from the menu's tap (the load reported with the first frames' uploads), the autopilot swims to
// its first chest and opens it, then frames over the reef are timed in alternating blocks at High and Low quality,
// each also with the reef hidden, so the reef's own draw calls, triangles and time show as differences, and at
// High with the corals casting no shadow (the shadows' share). A frame is
// timed from the start of the engine frame until the GPU has finished it (the swap included).
// REEFDIVE_BENCH_SHOTS=DIR saves the chest opening (1.2 s and 2.6 s after it is found) and the reef at each level.
// Needs a display:  xvfb-run -a -s "-screen 0 1280x720x24" build/dev/bench/bench_reef_gl
// Without one it is skipped.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/reef_support.hpp"
#include "content/corals/coral_species.hpp"
#include "diver/dive_autopilot.hpp"
#include "environment/corals.hpp"
#include "exploration/chest_tally.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_stats.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screenshot.hpp"

namespace dive {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kRounds = 4, kWarmFrames = 3, kTimedFrames = 15;

double GlFrameMs() {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::get().runFrame(kStep);
    Engine::get().system<RenderSystem>()->backend().waitIdle();
    return bench::Ms(std::chrono::steady_clock::now() - t0);
}

void ShowReef(Corals& field, bool on) {
    field.setEnabled(on);
    for (CoralCluster& c : field.clusters)
        if (SceneObject* o = c.obj.get()) o->setActive(false);
    // The pass switches only on a change: make it look at every cluster again.
    field.prevQualitySetting = -1;
    for (CoralCluster& c : field.clusters) c.visible = false;
}

// Whether the reef's corals cast shadows (those that do by their species); gives the shadows' share of the reef.
void CoralShadows(Corals& field, bool on, std::vector<MeshRenderer*>& casters) {
    if (casters.empty())
        for (CoralCluster& c : field.clusters)
            for (Coral& k : c.corals)
                if (SceneObject* o = k.coral.get())
                    if (auto* r = o->getComponent<MeshRenderer>(); r && r->castShadows) casters.push_back(r);
    for (MeshRenderer* r : casters) r->castShadows = on;
}

void Shot(const char* dir, const std::string& name) {
    if (!dir) return;
    requestScreenshot(std::string(dir) + "/" + name);
    GlFrameMs();
}

struct Block {
    std::vector<double> ms;
    RenderStats stats;
};

void BM_ReefInWindow(benchmark::State& state) {
    bench::GameRuntime runtime(true, kStep);
    if (!runtime.ok()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    DiveAutopilot::Options ao;
    ao.linger = 3.0f;  // as in the window demo: it stays by the chest while the treasure rises
    DiveAutopilot::install(ao);
    const bench::SiteLoad load = bench::LoadSiteFromMenu("Level_1", "level1", kStep);
    if (!load.ok) {
        state.SkipWithError("the menu's first site did not bring up level1");
        return;
    }
    Corals* field = World::get().findObjectOfType<Corals>();
    if (!field) {
        state.SkipWithError("level1 has no coral field");
        return;
    }
    const char* shots = std::getenv("REEFDIVE_BENCH_SHOTS");
    const int high = QualitySettings::count() - 1;

    // To the first chest at Low in larger steps (the physics keeps its own), then the opening at the frame step.
    QualitySettings::setQualityLevel(0);
    for (int i = 0; i < 120 * 20 && ChestTally::current().found == 0; ++i) Engine::get().runFrame(1.0f / 20.0f);
    if (ChestTally::current().found == 0) {
        state.SkipWithError("the autopilot found no chest in two minutes");
        return;
    }
    QualitySettings::setQualityLevel(high);
    for (int i = 0; i < 72; ++i) GlFrameMs();
    Shot(shots, "chest_opening_1.png");
    for (int i = 0; i < 84; ++i) GlFrameMs();
    Shot(shots, "chest_opening_2.png");
    // The message of the chest comes and is answered, and the autopilot swims on over the reef.
    QualitySettings::setQualityLevel(0);
    for (int i = 0; i < 6 * 20; ++i) Engine::get().runFrame(1.0f / 20.0f);

    // Level (0 Low, 1 High) x reef (0 hidden, 1 shown, 2 shown without the corals' shadows).
    Block blocks[2][3];
    std::vector<MeshRenderer*> casters;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round)
            for (int q : {high, 0})
                for (int reef : {1, 0, 2}) {
                    if (q == 0 && reef == 2) continue;  // Low draws no shadows
                    QualitySettings::setQualityLevel(q);
                    ShowReef(*field, reef != 0);
                    CoralShadows(*field, reef != 2, casters);
                    for (int i = 0; i < kWarmFrames; ++i) GlFrameMs();
                    if (round == 0 && reef == 1) Shot(shots, "reef_q" + std::to_string(q) + ".png");
                    Block& b = blocks[q == 0 ? 0 : 1][reef];
                    for (int i = 0; i < kTimedFrames; ++i) b.ms.push_back(GlFrameMs());
                    b.stats = lastRenderStats();
                }
        ShowReef(*field, true);
        CoralShadows(*field, true, casters);
    }
    std::printf("level1 from the menu tap in the window: the loading frame %.0f ms, its first ten frames %.0f ms\n",
                load.loadFrameMs, load.firstFramesMs);
    const char* names[2] = {"low", "high"};
    for (int k : {1, 0}) {
        const Block& with = blocks[k][1];
        const Block& without = blocks[k][0];
        const double med = bench::Percentile(with.ms, 0.5), medWithout = bench::Percentile(without.ms, 0.5);
        const int draws = with.stats.drawCalls - without.stats.drawCalls;
        const int tris = with.stats.triangles - without.stats.triangles;
        state.counters[std::string(names[k]) + "_fps"] = 1000.0 / med;
        state.counters[std::string(names[k]) + "_reef_draws"] = draws;
        std::printf("over the reef at 1280x720, %s: median %.1f ms/frame (%.1f fps) over %zu frames, %d draw calls, "
                    "%d triangles, %d shadow casters; with the reef hidden %.1f ms (%.1f fps), %d draws, %d "
                    "triangles: the reef %d draws (%.1f per species), %d triangles\n",
                    names[k], med, 1000.0 / med, with.ms.size(), with.stats.drawCalls, with.stats.triangles,
                    with.stats.shadowCasters, medWithout, 1000.0 / medWithout, without.stats.drawCalls,
                    without.stats.triangles, draws, static_cast<double>(draws) / kCoralSpeciesCount, tris);
    }
    const Block& unshadowed = blocks[1][2];
    const double medUnshadowed = bench::Percentile(unshadowed.ms, 0.5);
    std::printf("over the reef at 1280x720, high, the corals casting no shadow: median %.1f ms (%.1f fps), %d draw "
                "calls, %d triangles, %d shadow casters\n",
                medUnshadowed, 1000.0 / medUnshadowed, unshadowed.stats.drawCalls, unshadowed.stats.triangles,
                unshadowed.stats.shadowCasters);
    std::printf("chests found by then: %d of %d\n", ChestTally::current().found, ChestTally::current().total);
}
BENCHMARK(BM_ReefInWindow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dive

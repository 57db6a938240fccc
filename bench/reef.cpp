// The reef on the main thread, headless:
// - CoralField: level1's coral field grown again from scratch on level1's own seabed, for 10,000 points (the rays
//   down, the tests, 9 in 10 points planted as clones of the coral templates, the chests). "rays_only" grows it
//   with no coral templates: the sampling and the chests alone. Target: under 100 ms for the whole, one core.
// - VisibilityPass: the per-frame pass over 400 clusters, on a steady frame (the camera still: nothing switched)
//   and while swimming at 1.5 m/s across the grid. Target: under 10 us on a steady frame.
// - Level1FromMenuTap: the tap on the menu's first site until level1's first frame, cold (the process's first
//   load: generated meshes, textures and sounds built) and warm.
// - SwimOverReef: the whole frame while the autopilot swims level1 from chest to chest, and the same minute with
//   the reef hidden (its share of the frame). Target: under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/reef_support.hpp"
#include "diver/dive_autopilot.hpp"
#include "environment/corals.hpp"
#include "exploration/chest_tally.hpp"
#include "platform/scene/scene_loader.hpp"

namespace dive {
namespace {

using bench::GameRuntime;
constexpr float kStep = 1.0f / 60.0f;

// Takes the field's clusters and chests out of the world again.
void ClearField(Corals& field) {
    for (CoralCluster& c : field.clusters)
        if (SceneObject* o = c.obj.get()) destroy(o);
    field.clusters.clear();
    std::vector<SceneObject*> chests;
    for (const auto& o : World::get().objects())
        if (o && o->name() == "Chest(Clone)") chests.push_back(o.get());
    for (SceneObject* o : chests) destroy(o);
    World::get().flushDestroyed();
}

void BM_CoralField(benchmark::State& state) {
    const bool raysOnly = state.range(0) != 0;
    GameRuntime runtime(false, kStep);
    if (!Engine::get().loadSceneNow("level1")) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return;
    }
    Corals* field = World::get().findObjectOfType<Corals>();
    if (!field) {
        state.SkipWithError("level1 has no coral field");
        return;
    }
    const std::vector<TemplateRef> templates = field->corals;
    if (raysOnly) field->corals.clear();
    field->maxCount = 10000;
    size_t corals = 0, clusters = 0;
    int chests = 0;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearField(*field);
        random::initState(3);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        field->created();
        ms += bench::Ms(std::chrono::steady_clock::now() - t0);
        state.PauseTiming();
        corals = 0;
        for (const CoralCluster& c : field->clusters) corals += c.corals.size();
        clusters = field->clusters.size();
        chests = 0;
        for (const auto& o : World::get().objects())
            if (o && !o->destroyPending() && o->name() == "Chest(Clone)") ++chests;
        state.ResumeTiming();
    }
    field->corals = templates;
    state.counters["corals"] = static_cast<double>(corals);
    state.counters["clusters"] = static_cast<double>(clusters);
    state.counters["chests"] = chests;
    std::printf("coral field of level1, 10000 points%s: %.1f ms per field, %zu corals in %zu clusters, %d chests\n",
                raysOnly ? " (rays and chests only)" : "", ms / static_cast<double>(state.iterations()), corals,
                clusters, chests);
}
BENCHMARK(BM_CoralField)->ArgName("rays_only")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_VisibilityPass(benchmark::State& state) {
    const bool swimming = state.range(0) != 0;
    GameRuntime runtime(false, kStep);
    SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Reef"}]})", "reef_bench.json", "reef_bench");
    SceneObject* reef = findObject("Reef");
    Corals* field = reef->addComponent<Corals>();  // no boat: stays empty until filled in below
    field->size = 20.0f;
    field->start = {-200.0f, -200.0f, -200.0f};
    // Every cell of the grid taken, each with its two halves of eleven corals' objects.
    for (int id = 0; id < Corals::kGridCells * Corals::kGridCells; ++id) {
        CoralCluster& c = field->clusters.emplace_back();
        c.id = id;
        SceneObject* root = createObject("Cluster " + std::to_string(id), reef);
        SceneObject* high = createObject("High " + std::to_string(id), root);
        for (int k = 0; k < 22; ++k) {
            SceneObject* coral = createObject("Coral", k % 2 ? high : root);
            c.corals.push_back({coral->position(), {}, 0, Ref<SceneObject>(coral)});
        }
        c.obj.reset(root);
        c.objlow.reset(high);
    }
    Vec3 cam{-150.0f, -30.0f, -120.0f};
    const Vec3 swim = Vec3{1.0f, 0.0f, 0.6f}.normalized() * (1.5f * kStep);
    field->UpdateVisibility(cam, 1);
    long switches = 0;
    for (auto _ : state) {
        if (swimming) cam += swim;
        field->UpdateVisibility(cam, 1);
        switches += field->lastSwitches();
    }
    state.counters["switches_per_frame"] =
        benchmark::Counter(static_cast<double>(switches) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_VisibilityPass)->ArgName("swimming")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Level1FromMenuTap(benchmark::State& state) {
    std::vector<bench::SiteLoad> loads;
    for (auto _ : state) {
        // A fresh game each time; what the process has built and kept (generated meshes) stays.
        GameRuntime runtime(false, kStep);
        bench::SiteLoad l = bench::LoadSiteFromMenu("Level_1", "level1", kStep);
        if (!l.ok) {
            state.SkipWithError("the menu's first site did not bring up level1");
            return;
        }
        loads.push_back(l);
    }
    for (size_t i = 0; i < loads.size(); ++i) {
        const bench::SiteLoad& l = loads[i];
        std::printf("level1 from the menu tap (%s): %.0f ms of frames from the tap to the first frame over %.2f s "
                    "of game time, the loading frame %.0f ms, the next ten frames %.1f ms\n",
                    i == 0 ? "cold" : "warm", l.tapToFirstFrameMs, l.gameSeconds, l.loadFrameMs, l.firstFramesMs);
    }
    state.counters["cold_load_frame_ms"] = loads.front().loadFrameMs;
    if (loads.size() > 1) state.counters["warm_load_frame_ms"] = loads.back().loadFrameMs;
}
BENCHMARK(BM_Level1FromMenuTap)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SwimOverReef(benchmark::State& state) {
    const bool reef = state.range(0) != 0;
    GameRuntime runtime(false, kStep);
    DiveAutopilot::install();
    if (!Engine::get().loadSceneNow("level1")) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return;
    }
    // Without the reef (A/B): every cluster hidden and the pass off; the chests and the swim stay the same.
    if (Corals* field = World::get().findObjectOfType<Corals>(); field && !reef) {
        field->setEnabled(false);
        for (CoralCluster& c : field->clusters)
            if (SceneObject* o = c.obj.get()) o->setActive(false);
    }
    // The jump and the sinking; then the autopilot is over the reef, on its way to the first chest.
    for (int i = 0; i < 10 * 60; ++i) Engine::get().runFrame(kStep);
    std::vector<double> ms;
    for (auto _ : state) {
        const double f = bench::TimedFrame(kStep);
        state.SetIterationTime(f / 1e3);
        ms.push_back(f);
    }
    state.counters["median_ms"] = bench::Percentile(ms, 0.5);
    state.counters["p99_ms"] = bench::Percentile(ms, 0.99);
    state.counters["chests_found"] = ChestTally::current().found;
    std::printf("swimming over level1%s, headless: median %.3f ms, 99th percentile %.3f ms over %zu frames "
                "(%d chests found on the way)\n",
                reef ? "'s reef" : " with the reef hidden", bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99), ms.size(),
                ChestTally::current().found);
}
// A minute of game time.
BENCHMARK(BM_SwimOverReef)->ArgName("reef")->Arg(1)->Arg(0)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dive

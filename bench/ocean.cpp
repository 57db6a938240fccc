// Cost of the sea: one step of the spectrum on one core at two grid sizes, the worker's whole job (step and
// visible surface), the height queries floating bodies make, and what the main thread spends on the sea per frame.
#include <benchmark/benchmark.h>

#include <ctime>
#include <thread>
#include <vector>

#include "platform/ocean/ocean_surface.hpp"
#include "platform/ocean/ocean_surface_view.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"

namespace dive {
namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One step of the spectrum (phases, the heights' and the sideways motions' inverse transforms, slopes, fold and
// coarser levels) on this thread; "avx2" says which build of the step's loops ran (1: AVX2, 0: portable).
void BM_SeaStep(benchmark::State& state) {
    WaveSettings s;
    s.gridSize = static_cast<int>(state.range(0));
    SeaSimulation sim;
    sim.configure(s);
    SeaField f;
    double t = 0;
    for (auto _ : state) {
        sim.step(t, f);
        t += 1.0 / 60.0;
        benchmark::DoNotOptimize(f.nodes().data());
    }
    state.counters["samples"] = static_cast<double>(s.gridSize) * s.gridSize;
    state.counters["avx2"] = sim.loops() == SeaSimulation::Loops::Avx2 ? 1 : 0;
}
BENCHMARK(BM_SeaStep)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);

// What the worker does per frame: the step plus the visible surface around the camera.
void BM_SeaWorkerJob(benchmark::State& state) {
    SeaSimulation sim;
    SurfaceGrid grid;
    SeaResult out;
    SeaJob job;
    job.withSurface = true;
    job.centre = {10, 20};
    for (auto _ : state) {
        SeaWorker::compute(sim, grid, job, out);
        job.time += 1.0 / 60.0;
        benchmark::DoNotOptimize(out.surface.positions.data());
    }
    state.counters["vertices"] = grid.vertexCount();
}
BENCHMARK(BM_SeaWorkerJob)->Unit(benchmark::kMicrosecond);

struct Site {
    OceanSurface* ocean = nullptr;
    explicit Site(bool withOcean = true) {
        Engine::get().reset();
        SceneObject* cam = createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 2, -6});
        cam->addComponent<Camera>();
        if (withOcean) ocean = createObject("Ocean")->addComponent<OceanSurface>();
        Engine::get().runFrame(1.0f / 60.0f);
    }
    ~Site() { Engine::get().reset(); }
};

// 10,000 queries a frame over a boat-sized patch and around it, as many floating bodies would make them.
template <class Query>
void RunQueries(benchmark::State& state, Query query) {
    Site site;
    OceanSurface& o = *site.ocean;
    float sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) sum += query(o, (i % 100) * 0.37f - 18.0f, (i / 100) * 0.41f - 20.0f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_WaterHeight10k(benchmark::State& s) {
    RunQueries(s, [](OceanSurface& o, float x, float z) { return o.waterHeight(x, z); });
}
void BM_SmoothWaterHeight10k(benchmark::State& s) {
    RunQueries(s, [](OceanSurface& o, float x, float z) { return o.smoothWaterHeight(x, z); });
}
// The moved surface right over the place: the sideways motion undone by Newton's steps.
void BM_SmoothDisplacedWaterHeight10k(benchmark::State& s) {
    RunQueries(s, [](OceanSurface& o, float x, float z) { return o.smoothDisplacedWaterHeight(x, z); });
}
// What one floating body asks per sample point in nearest mode: the motion, the height behind it, a quick query.
void BM_BuoyancyPointQueries10k(benchmark::State& s) {
    RunQueries(s, [](OceanSurface& o, float x, float z) {
        const float d = o.sidewaysDisplacement(x, z);
        return o.waterHeight(x - d, z) + o.quickSidewaysDisplacement();
    });
}
BENCHMARK(BM_WaterHeight10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothWaterHeight10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothDisplacedWaterHeight10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuoyancyPointQueries10k)->Unit(benchmark::kMicrosecond);

// The main thread's share of the sea in one frame, as the window runs it (never waiting for the worker): taking
// in the finished sea, the camera's height, handing over the next request and giving the surface's arrays to the
// mesh. The worker is let finish between frames, outside the timing, as it does during a real frame. Timed by the
// main thread's own processor clock: on a busy machine the wall clock would also count the moments the scheduler
// gives the main thread's core to someone else (often the just-woken worker).
void BM_SeaMainThreadPerFrame(benchmark::State& state) {
    Site site;
    OceanSurface& o = *site.ocean;
    OceanSurface::setHandover(OceanSurface::Handover::Latest);
    OceanSurface::onCameraWaterHeight = [](float h) { benchmark::DoNotOptimize(h); };
    TimeState& ts = TimeState::get();
    ts.frameSeconds = 1.0f / 60.0f;
    uint64_t shown = 0;
    for (auto _ : state) {
        while (o.stepping()) std::this_thread::yield();
        const double t0 = threadSeconds();
        o.beginFrame();
        o.view()->rebuild();
        const double t1 = threadSeconds();
        ts.time += ts.frameSeconds;
        state.SetIterationTime(t1 - t0);
        shown = o.view()->shownSerial();
    }
    state.counters["serial"] = static_cast<double>(shown);
    OceanSurface::onCameraWaterHeight = nullptr;
    OceanSurface::setHandover(OceanSurface::Handover::Exact);
}
BENCHMARK(BM_SeaMainThreadPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole headless frames of a scene holding just the camera, with and without the sea (the fixed-step runner's
// way: the frame start waits for the worker's step).
void BM_FrameWithOcean(benchmark::State& state) {
    Site site(state.range(0) != 0);
    for (auto _ : state) Engine::get().runFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithOcean)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

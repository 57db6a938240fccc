// Cost of the sea: the per-frame field and surface, the queries floating bodies make, and a whole frame.
// Pairs to compare: the lattice fill against asking the model node by node; field lookups against the exact model.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/ocean/ocean_surface.hpp"
#include "platform/ocean/ocean_surface_view.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

// The default 128 x 128 field, filled the way the service does it.
void BM_FieldStepLattice(benchmark::State& state) {
    SeaState sea;
    double t = 0;
    for (auto _ : state) {
        sea.step(t, 3.0f, -2.0f);
        t += 1.0 / 60.0;
        benchmark::DoNotOptimize(sea.field().node(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_FieldStepLattice)->Unit(benchmark::kMicrosecond);

// The same nodes, one model evaluation each: what the lattice saves.
void BM_FieldStepPointwise(benchmark::State& state) {
    WaveModel model{WaveSettings{}};
    std::vector<WaveSample> out(128 * 128);
    double t = 0;
    for (auto _ : state) {
        for (int r = 0; r < 128; ++r)
            for (int c = 0; c < 128; ++c) out[static_cast<size_t>(r * 128 + c)] = model.sample(c * 0.5, r * 0.5, t);
        t += 1.0 / 60.0;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_FieldStepPointwise)->Unit(benchmark::kMicrosecond);

// The visible surface: positions and normals of the default grid.
void BM_SurfaceFill(benchmark::State& state) {
    WaveModel model{WaveSettings{}};
    SurfaceGrid grid;
    SurfaceFrame frame;
    double t = 0;
    for (auto _ : state) {
        grid.fill(model, t, {10, 20}, 0, 1, frame);
        t += 1.0 / 60.0;
        benchmark::DoNotOptimize(frame.positions.data());
    }
    state.SetItemsProcessed(state.iterations() * grid.vertexCount());
    state.counters["vertices"] = grid.vertexCount();
}
BENCHMARK(BM_SurfaceFill)->Unit(benchmark::kMicrosecond);

struct Site {
    OceanSurface* ocean = nullptr;
    Site() {
        Engine::get().reset();
        SceneObject* cam = createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setPosition({0, 2, -6});
        cam->addComponent<Camera>();
        ocean = createObject("Ocean")->addComponent<OceanSurface>();
        Engine::get().runFrame(1.0f / 60.0f);
    }
    ~Site() { Engine::get().reset(); }
};

// Points of a boat-sized patch near the camera (inside the field) or far from it (the exact fallback).
template <class Query>
void RunQueries(benchmark::State& state, float offset, Query query) {
    Site site;
    OceanSurface& o = *site.ocean;
    float sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) sum += query(o, offset + (i % 10) * 0.4f, (i / 10) * 0.6f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_WaterHeight(benchmark::State& s) {
    RunQueries(s, 0, [](OceanSurface& o, float x, float z) { return o.waterHeight(x, z); });
}
void BM_SmoothWaterHeight(benchmark::State& s) {
    RunQueries(s, 0, [](OceanSurface& o, float x, float z) { return o.smoothWaterHeight(x, z); });
}
void BM_SmoothDisplacedWaterHeight(benchmark::State& s) {
    RunQueries(s, 0, [](OceanSurface& o, float x, float z) { return o.smoothDisplacedWaterHeight(x, z); });
}
void BM_SmoothWaterHeightOutsideField(benchmark::State& s) {
    RunQueries(s, 500, [](OceanSurface& o, float x, float z) { return o.smoothWaterHeight(x, z); });
}
void BM_ExactModelSample(benchmark::State& s) {
    RunQueries(s, 0, [](OceanSurface& o, float x, float z) { return o.exactWaterHeight(x, z); });
}
// What one floating body asks per sample point in nearest mode: the motion, the height behind it, a quick query.
void BM_BuoyancyPoint(benchmark::State& s) {
    RunQueries(s, 0, [](OceanSurface& o, float x, float z) {
        const float d = o.sidewaysDisplacement(x, z);
        return o.waterHeight(x - d, z) + o.quickSidewaysDisplacement();
    });
}
BENCHMARK(BM_WaterHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothWaterHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothDisplacedWaterHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmoothWaterHeightOutsideField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExactModelSample)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuoyancyPoint)->Unit(benchmark::kMicrosecond);

// A whole frame of a scene holding just the camera and the sea: field, camera write and surface rebuild.
void BM_FrameWithOcean(benchmark::State& state) {
    Site site;
    OceanSurface::onCameraWaterHeight = [](float h) { benchmark::DoNotOptimize(h); };
    for (auto _ : state) Engine::get().runFrame(1.0f / 60.0f);
    OceanSurface::onCameraWaterHeight = nullptr;
}
BENCHMARK(BM_FrameWithOcean)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

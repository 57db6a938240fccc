// Renderer figures on the machine's OpenGL (Mesa llvmpipe on CI) at 1280x720: the frame time of 9,000 copies
// of a 200-triangle mesh drawn instanced against one draw per object, as a ratio, and the draw calls of the
// test reef; the planning cost of a clustered reef of 9,000 corals. Needs a display
// (xvfb-run -s "-screen 0 1280x720x24" bench_render); without one the GL figures are skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/log/log.hpp"
#include "platform/render/frame_planner.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_group.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/render_system.hpp"
#include "platform/window/window.hpp"
#include "tests/platform/render/reef_scene.hpp"

namespace dive {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kCopies = 9000;

bool OpenGl() {
    Engine::get().reset();
    setLogQuiet(true);
    RenderOptions::get() = RenderOptions{};
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.title = "render benchmark";
    return openGameWindow(o);
}

// 9,000 blobs on a grid in front of the camera, all in view: the cost is in the draws, not in culling.
void BuildCopies() {
    RenderSettings& rs = RenderSettings::get();
    rs.fog = true;
    rs.fogColor = reef::kFogColor;
    rs.fogDensity = 0.004f;
    SceneObject* cam = createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 40, -40});
    cam->setEulerAngles({35, 0, 0});
    auto* c = cam->addComponent<Camera>();
    c->clearMode = ClearMode::SolidColor;
    c->backgroundColor = reef::kFogColor;
    c->farClip = 400;
    createObject("Sun")->addComponent<Light>();
    MeshPtr blob = reef::MakeBlob(1);
    auto mat = std::make_shared<Material>("Lit");
    const int side = 95;
    for (int i = 0; i < kCopies; ++i) {
        SceneObject* o = createObject("blob");
        o->setPosition(
            {(static_cast<float>(i % side) - side / 2.0f) * 1.1f, 0, static_cast<float>(i / side) * 1.1f});
        o->setLocalScale({0.45f, 0.45f, 0.45f});
        reef::AddRenderer(o, blob, mat)->color =
            Color(0.6f + 0.4f * static_cast<float>(i % 7) / 7.0f, 0.7f, 0.8f);
    }
}

// Whole frame until the GPU is done; `submit` gets the main thread's part (planning and issuing the draws).
double TimeFrame(double* submit = nullptr) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    Engine::get().runFrame(0.0f);
    auto t1 = Clock::now();
    Engine::get().system<RenderSystem>()->backend().waitIdle();
    auto t2 = Clock::now();
    if (submit) *submit += std::chrono::duration<double, std::milli>(t1 - t0).count();
    return std::chrono::duration<double, std::milli>(t2 - t0).count();
}

// Both ways in alternation on the same scene, so drift in the machine's speed hits both alike.
void BM_InstancedVersusPerObject(benchmark::State& state) {
    if (!OpenGl()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    QualitySettings::setQualityLevel(0);  // no multisampling: measure the draws
    BuildCopies();
    for (bool on : {true, false}) {  // warm up: uploads, shader compiles
        RenderOptions::get().instancing = on;
        TimeFrame();
    }
    double instanced = 0, perObject = 0, submitInstanced = 0, submitPerObject = 0;
    int frames = 0, drawsInstanced = 0, drawsPerObject = 0;
    for (auto _ : state) {
        RenderOptions::get().instancing = true;
        instanced += TimeFrame(&submitInstanced);
        drawsInstanced = lastRenderStats().drawCalls;
        RenderOptions::get().instancing = false;
        perObject += TimeFrame(&submitPerObject);
        drawsPerObject = lastRenderStats().drawCalls;
        ++frames;
    }
    state.counters["instanced_ms"] = instanced / frames;
    state.counters["per_object_ms"] = perObject / frames;
    state.counters["ratio"] = perObject / instanced;
    state.counters["submit_instanced_ms"] = submitInstanced / frames;
    state.counters["submit_per_object_ms"] = submitPerObject / frames;
    state.counters["draws_instanced"] = drawsInstanced;
    state.counters["draws_per_object"] = drawsPerObject;
    state.counters["triangles"] = lastRenderStats().triangles;
    std::printf(
        "9000 x 200 triangles at %dx%d: instanced %.2f ms/frame (%d draws), one draw per object %.2f "
        "ms/frame "
        "(%d draws): %.2fx; main thread %.2f ms against %.2f ms\n",
        kW, kH, instanced / frames, drawsInstanced, perObject / frames, drawsPerObject, perObject / instanced,
        submitInstanced / frames, submitPerObject / frames);
    Engine::get().reset();
}
BENCHMARK(BM_InstancedVersusPerObject)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReefSceneFrame(benchmark::State& state) {
    if (!OpenGl()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    QualitySettings::setQualityLevel(static_cast<int>(state.range(0)));
    Engine::get().addSystem(std::make_shared<reef::OverlaySystem>());
    reef::BuildReefScene(60);
    TimeFrame();
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        total += TimeFrame();
        ++frames;
    }
    const RenderStats& s = lastRenderStats();
    state.counters["ms_per_frame"] = total / frames;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
    std::printf("test reef at %dx%d, quality %d: %.2f ms/frame, %d draw calls, %d instances, %d triangles\n",
                kW, kH, static_cast<int>(state.range(0)), total / frames, s.drawCalls, s.instances,
                s.triangles);
    Engine::get().reset();
}
BENCHMARK(BM_ReefSceneFrame)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main thread's share without a GPU: culling, sorting and batching 9,000 renderers.
void BM_PlanCopiesNull(benchmark::State& state) {
    Engine::get().reset();
    setLogQuiet(true);
    RenderOptions::get() = RenderOptions{};
    useNullRenderer(kW, kH);
    BuildCopies();
    for (auto _ : state) Engine::get().runFrame(0.0f);
    state.counters["draw_calls"] = lastRenderStats().drawCalls;
    state.counters["instances"] = lastRenderStats().instances;
    Engine::get().reset();
}
BENCHMARK(BM_PlanCopiesNull)->Unit(benchmark::kMillisecond);

// A reef of 9,000 corals in 300 clusters of 30 over 400 x 300 m, the camera under water in the middle of it: the
// fog's reach and the view leave about a tenth in sight; the sun's shadows take those near the camera. Planning only (the null backend), with the clusters as
// render groups against the same renderers one by one. Target: 0.2 ms a frame grouped.
void BuildClusteredReef(bool grouped) {
    RenderSettings& rs = RenderSettings::get();
    rs.fog = true;
    rs.fogColor = reef::kFogColor;
    rs.fogMode = FogMode::ExponentialSquared;
    rs.fogDensity = 0.021f;  // reach about 120 m
    SceneObject* cam = createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 4, 0});
    cam->setEulerAngles({10, 0, 0});
    auto* c = cam->addComponent<Camera>();
    c->clearMode = ClearMode::SolidColor;
    c->backgroundColor = reef::kFogColor;
    c->farClip = 1000;
    createObject("Sun")->addComponent<Light>()->object().setEulerAngles({60, 30, 0});
    MeshPtr blob = reef::MakeBlob(1);
    auto mat = std::make_shared<Material>("Lit");
    for (int cy = 0; cy < 15; ++cy)
        for (int cx = 0; cx < 20; ++cx) {
            SceneObject* cluster = createObject("cluster");
            cluster->setPosition({(static_cast<float>(cx) - 9.5f) * 20.0f, 0, (static_cast<float>(cy) - 7.5f) * 20.0f});
            if (grouped) cluster->addComponent<RenderGroup>();
            for (int i = 0; i < 30; ++i) {
                SceneObject* o = createObject("coral");
                o->setParent(cluster, false);
                o->setLocalPosition({static_cast<float>(i % 6) - 2.5f, 0, static_cast<float>(i / 6) - 2.0f});
                o->setLocalScale({0.45f, 0.45f, 0.45f});
                reef::AddRenderer(o, blob, mat);
            }
        }
}

void BM_PlanClusteredReef(benchmark::State& state) {
    const bool grouped = state.range(0) != 0;
    Engine::get().reset();
    setLogQuiet(true);
    RenderOptions::get() = RenderOptions{};
    QualitySettings::setQualityLevel(QualitySettings::count() - 1);
    useNullRenderer(kW, kH);
    BuildClusteredReef(grouped);
    Engine::get().runFrame(0.0f);  // files the renderers into their groups
    FramePlanner planner;
    FramePlan plan;
    uint64_t frame = 1000;
    for (auto _ : state) planner.build(plan, ++frame, kW, kH, nullptr);
    const RenderStats& s = plan.stats;
    static bool said[2] = {false, false};
    if (std::exchange(said[grouped], true)) return;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled_groups"] = s.culledGroups;
    state.counters["shadow_casters"] = s.shadowCasters;
    std::printf("9000 corals in 300 clusters, %s: %d in view, %d culled (%d groups), %d shadow casters\n",
                grouped ? "grouped" : "one by one", s.visibleRenderers, s.culledRenderers, s.culledGroups,
                s.shadowCasters);
    Engine::get().reset();
}
BENCHMARK(BM_PlanClusteredReef)->ArgName("grouped")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dive

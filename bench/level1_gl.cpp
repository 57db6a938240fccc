// The first dive site in the game window at 1280x720, the way a player sees it: after the jump the diver sinks
// for four seconds swimming forward (about 10 m deep); then High (with each way of smoothing edges, side by side)
// and Low are timed in alternating blocks. REEFDIVE_BENCH_SHOTS=DIR saves a screenshot of each.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/dev/bench/bench_level1_gl
// On two cores: taskset -c 0,1 (llvmpipe follows the process's CPU set). Without a display it is skipped.
#include "gl_window.hpp"
#include "platform/render/render_options.hpp"

namespace dive {
namespace {

using bench::GlConfig;
using QualitySettings::EdgeSmoothing;

void BM_Level1UnderWater(benchmark::State& state) {
    bench::GlDiveRuntime runtime;
    if (!bench::DiveIntoLevel1(state, runtime)) return;
    const int high = QualitySettings::count() - 1;

    // Every configuration sets the shadow receivers' test (one of them turns it off).
    auto receiverTest = [](bool on) { return [on] { RenderOptions::get().shadowReceiverTest = on; }; };
    std::vector<GlConfig> configs = {{"high", high, EdgeSmoothing::ByLevel, receiverTest(true)},
                                     {"low", 0, EdgeSmoothing::ByLevel, receiverTest(true)}};
    // REEFDIVE_BENCH_EDGES=1 times High with every way of smoothing edges beside it.
    if (const char* e = std::getenv("REEFDIVE_BENCH_EDGES"); e && *e == '1')
        for (EdgeSmoothing m : {EdgeSmoothing::Multisample4, EdgeSmoothing::Multisample2, EdgeSmoothing::Off})
            configs.insert(configs.end() - 1,
                           {std::string("high_") + QualitySettings::edgeSmoothingName(m), high, m, receiverTest(true)});
    // REEFDIVE_BENCH_SHADOWS=1 times High with every batch looking its shadows up beside it (the same picture).
    if (const char* e = std::getenv("REEFDIVE_BENCH_SHADOWS"); e && *e == '1')
        configs.insert(configs.end() - 1, {"high_lookups_everywhere", high, EdgeSmoothing::ByLevel, receiverTest(false)});
    bench::TimeConfigs(state, "level1 under water", configs);
    RenderOptions::get().shadowReceiverTest = true;
}
BENCHMARK(BM_Level1UnderWater)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dive

// Crowded scenes in the game window at 1280x720, at High and Low in alternating blocks:
// - reef_stress: the coral field's nine thousand corals round a fixed camera near the seabed, two schools of 2,500
//   fish swimming in front of it, in High's water (fog 0.03, far clip 70). "high" and "low" show the clusters the
//   field itself shows near the camera; "high_all" switches every cluster on, so the renderer alone (render
//   groups, the fog's reach, levels of detail) decides what 9,000 corals cost.
// - schools_stress: eight schools of 2,500 fish in a ring, with their hunters.
// REEFDIVE_BENCH_SHOTS=DIR saves a screenshot of each configuration.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/dev/bench/bench_stress_gl
#include "environment/corals.hpp"
#include "gl_window.hpp"
#include "platform/scene/world.hpp"

namespace dive {
namespace {

using bench::GlConfig;

bool LoadAndSettle(benchmark::State& state, const char* scene) {
    if (!Engine::get().loadSceneNow(scene)) {
        state.SkipWithError(SceneLoader::lastError().c_str());
        return false;
    }
    QualitySettings::setQualityLevel(0);
    for (int i = 0; i < 2 * 60; ++i) Engine::get().runFrame(bench::kGlStep);  // the schools spread out
    return true;
}

Corals* FindCorals() {
    for (SceneObject* o : World::get().roots())
        if (auto* c = o->getComponent<Corals>()) return c;
    return nullptr;
}

// Every cluster on and the field's own pass off, or the field back in charge (it sets every cluster again when
// it sees the quality level change).
void ShowAllCorals(Corals* field, bool all) {
    if (!field) return;
    field->setEnabled(!all);
    if (!all) {
        field->prevQualitySetting = -1;
        return;
    }
    for (CoralCluster& c : field->clusters) {
        if (SceneObject* root = c.obj.get()) root->setActive(true);
        if (SceneObject* high = c.objlow.get()) high->setActive(true);
    }
}

void BM_ReefStress(benchmark::State& state) {
    bench::GlDiveRuntime runtime;
    if (!runtime.ok()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    if (!LoadAndSettle(state, "reef_stress")) return;
    Corals* field = FindCorals();
    size_t corals = 0;
    if (field)
        for (const CoralCluster& c : field->clusters) corals += c.corals.size();
    std::printf("reef_stress: %zu corals in %zu clusters\n", corals, field ? field->clusters.size() : 0u);
    const int high = QualitySettings::count() - 1;
    bench::TimeConfigs(state, "reef_stress",
                       {{"high", high, QualitySettings::EdgeSmoothing::ByLevel, [field] { ShowAllCorals(field, false); }},
                        {"high_all", high, QualitySettings::EdgeSmoothing::ByLevel, [field] { ShowAllCorals(field, true); }},
                        {"low", 0, QualitySettings::EdgeSmoothing::ByLevel, [field] { ShowAllCorals(field, false); }}},
                       4, 15);
    state.counters["corals"] = static_cast<double>(corals);
}
BENCHMARK(BM_ReefStress)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SchoolsStress(benchmark::State& state) {
    bench::GlDiveRuntime runtime;
    if (!runtime.ok()) {
        state.SkipWithError("no OpenGL window (no display?)");
        return;
    }
    if (!LoadAndSettle(state, "schools_stress")) return;
    const int high = QualitySettings::count() - 1;
    bench::TimeConfigs(state, "schools_stress", {{"high", high}, {"low", 0}}, 4, 15);
}
BENCHMARK(BM_SchoolsStress)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dive

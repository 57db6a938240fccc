// Start-up cost of the synthesized sounds: each recipe alone, and the whole parallel load the game does.
#include <benchmark/benchmark.h>

#include "content/sounds/game_sounds.hpp"

namespace {

void BM_Recipe(benchmark::State& state) {
    const auto& recipe = dive::gameSoundRecipes()[static_cast<size_t>(state.range(0))];
    state.SetLabel(recipe.name);
    double seconds = 0.0;
    for (auto _ : state) {
        dive::AudioClip clip = recipe.make();
        seconds = clip.length();
        benchmark::DoNotOptimize(clip.samples().data());
    }
    state.counters["clip_s"] = seconds;
}
BENCHMARK(BM_Recipe)->DenseRange(0, static_cast<int>(dive::gameSoundRecipes().size()) - 1)->Unit(benchmark::kMillisecond);

void BM_LoadGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        dive::SoundLibrary lib;
        dive::loadGameSounds(lib);
        benchmark::DoNotOptimize(lib.size());
    }
}
BENCHMARK(BM_LoadGameSounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

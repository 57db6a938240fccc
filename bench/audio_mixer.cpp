// Cost of the audio thread's work: one device block (1024 frames, 21 ms of sound) with many voices playing.
// The "x_realtime" counter is how many seconds of sound one second of one core mixes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.hpp"

namespace {

void BM_MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    dive::AudioMixer mixer(voices);
    std::vector<float> mono(48000), stereo(96000);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.01f * static_cast<float>(i % 97) / 97.0f;
    for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = 0.01f * static_cast<float>(i % 89) / 89.0f;
    auto m = std::make_shared<const dive::AudioClip>("mono", 1, mono);
    auto s = std::make_shared<const dive::AudioClip>("stereo", 2, stereo);
    for (int v = 0; v < voices; ++v) mixer.play(v % 2 ? s : m, 0.5f, true);
    constexpr size_t kFrames = 1024;
    std::vector<float> out(2 * kFrames);
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / dive::AudioMixer::kSampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Arg(64);

}  // namespace

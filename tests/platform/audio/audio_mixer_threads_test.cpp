// The mixer with a real audio thread pulling from it while the main thread plays and stops.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "audio_test_clips.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/math/random.hpp"

namespace dive {
namespace {

// Waits (without a deadline of its own: the test runner's timeout catches a hang) until the audio thread has mixed
// at least `frames` more frames.
void WaitForBlocks(const AudioMixer& m, uint64_t frames) {
    uint64_t until = m.framesMixed() + frames;
    while (m.framesMixed() < until) std::this_thread::yield();
}

TEST(AudioMixerThreads, MainThreadPlaysAndStopsWhileTheAudioThreadMixes) {
    AudioMixer m(32);
    std::atomic<bool> running{true};
    std::atomic<bool> bad{false};
    std::thread audio([&] {
        std::vector<float> block(2 * 256);
        while (running.load()) {
            m.mix(block.data(), 256);
            for (float s : block) {
                if (!std::isfinite(s) || std::fabs(s) > 1.0f) bad = true;
            }
        }
    });

    std::vector<std::weak_ptr<const AudioClip>> watched;
    std::vector<VoiceId> voices;
    Rng rng(7);
    for (int i = 0; i < 4000; ++i) {
        std::erase_if(voices, [&](VoiceId v) { return !m.isPlaying(v); });
        // Mostly one-shots, a few loops, as a game plays them.
        int what = rng.range(0, 8);
        if (what <= 2 || voices.empty()) {
            // Fresh clips each time, dropped by the test at once: only the mixer keeps them.
            auto clip = testclips::Constant(0.05f, static_cast<size_t>(rng.range(10, 3000)));
            watched.push_back(clip);
            voices.push_back(m.play(std::move(clip), rng.range(0.0f, 1.0f), what == 0));
        } else if (what <= 5) {
            size_t k = static_cast<size_t>(rng.range(0, static_cast<int>(voices.size())));
            m.stop(voices[k]);
            voices.erase(voices.begin() + static_cast<long>(k));
        } else {
            m.setVolume(voices.back(), rng.range(0.0f, 1.0f));
            m.update();
        }
    }
    m.stopAll();
    for (VoiceId v : voices) EXPECT_FALSE(m.isPlaying(v));
    WaitForBlocks(m, 4 * 256);
    m.update();
    EXPECT_EQ(m.playingCount(), 0);
    EXPECT_EQ(m.level().peak, 0.0f);
    running = false;
    audio.join();
    m.update();
    EXPECT_FALSE(bad.load()) << "a sample went out of range or not finite";
    for (const auto& w : watched) EXPECT_TRUE(w.expired()) << "a clip outlived its voice";
}

}  // namespace
}  // namespace dive

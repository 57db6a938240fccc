// Opening the output: the null backend on request, the SDL device when there is one, and the fallback to the null
// backend, with a warning, when there is none.
#include "platform/audio/audio_backend.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_clips.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/log/log.hpp"

namespace dive {
namespace {

// Sets SDL's audio driver for one test and collects warnings.
class DriverScope {
public:
    explicit DriverScope(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
        oldSink_ = SetLogSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Warning) warnings.emplace_back(t);
        });
        SetLogQuiet(true);
    }
    ~DriverScope() {
        SetLogQuiet(false);
        SetLogSink(oldSink_);
        if (had_) {
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    std::vector<std::string> warnings;

private:
    bool had_ = false;
    std::string old_;
    LogSink oldSink_;
};

TEST(AudioBackend, NullOnRequest) {
    AudioMixer mixer;
    auto out = OpenAudioBackend(mixer, AudioOutput::Null);
    EXPECT_EQ(out->name(), "null");
    mixer.play(testclips::Constant(0.5f, 48000));
    out->advance(0.05);
    EXPECT_FLOAT_EQ(mixer.level().peak, 0.5f);
}

TEST(AudioBackend, FallsBackToNullWithAWarningWhenNoDeviceOpens) {
    DriverScope scope("no-such-sound-driver");
    AudioMixer mixer;
    auto out = OpenAudioBackend(mixer, AudioOutput::Device);
    ASSERT_EQ(out->name(), "null");
    ASSERT_EQ(scope.warnings.size(), 1u);
    EXPECT_NE(scope.warnings[0].find("without sound output"), std::string::npos) << scope.warnings[0];
    // The game goes on: time still drives the mixer.
    VoiceId v = mixer.play(testclips::Constant(0.5f, 480));
    out->advance(0.02);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(AudioBackend, DeviceThreadPullsFromTheMixer) {
    // SDL's dummy driver runs a real audio thread with no sound card behind it.
    DriverScope scope("dummy");
    AudioMixer mixer;
    auto out = OpenAudioBackend(mixer, AudioOutput::Device);
    ASSERT_EQ(out->name(), "sdl") << (scope.warnings.empty() ? "" : scope.warnings[0]);
    EXPECT_NE(out->describe().find("48000 Hz"), std::string::npos) << out->describe();
    VoiceId v = mixer.play(testclips::Constant(0.25f, 480));  // 10 ms
    // No deadline here: the audio thread must get there; a hang is the test runner's time-out.
    while (mixer.isPlaying(v)) std::this_thread::yield();
    // advance() leaves the device's clock alone.
    out->advance(10.0);
    // Closing waits for the callback in flight; after that the mixer is ours alone.
    out.reset();
    EXPECT_GE(mixer.framesMixed(), 480u);
    mixer.update();
    EXPECT_EQ(mixer.playingCount(), 0);
}

}  // namespace
}  // namespace dive

// Opening the output: the null backend on request, the SDL device when there is one, and the fallback to the null
// backend, with a warning, when there is none.
#include "platform/audio/audio_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_clips.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/log/log.hpp"

namespace dive {
namespace {

// Sets an environment variable for one test.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~EnvScope() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Sets SDL's audio driver for one test and collects warnings and plain lines.
class DriverScope {
public:
    explicit DriverScope(const char* driver) : env_("SDL_AUDIODRIVER", driver) {
        oldSink_ = setLogSink([this](LogLevel l, std::string_view t) {
            (l == LogLevel::Warning ? warnings : lines).emplace_back(t);
        });
        setLogQuiet(true);
    }
    ~DriverScope() {
        setLogQuiet(false);
        setLogSink(oldSink_);
    }
    std::vector<std::string> warnings, lines;

private:
    EnvScope env_;
    LogSink oldSink_;
};

TEST(AudioBackend, NullOnRequest) {
    AudioMixer mixer;
    auto out = openAudioBackend(mixer, AudioOutput::Null);
    EXPECT_EQ(out->name(), "null");
    mixer.play(testclips::Constant(0.5f, 48000));
    out->advance(0.05);
    EXPECT_FLOAT_EQ(mixer.level().peak, 0.5f);
}

TEST(AudioBackend, FallsBackToNullWithAWarningWhenNoDeviceOpens) {
    DriverScope scope("no-such-sound-driver");
    AudioMixer mixer;
    auto out = openAudioBackend(mixer, AudioOutput::Device);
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
    auto out = openAudioBackend(mixer, AudioOutput::Device);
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

TEST(AudioBackend, LostDeviceIsReportedOnceAndSoundsStillEndOnTime) {
    // SDL's disk driver writing to a full disk: the device opens, then stops on its first write.
    DriverScope scope("disk");
    EnvScope file("SDL_DISKAUDIOFILE", "/dev/full");
    EnvScope delay("SDL_DISKAUDIODELAY", "1");
    AudioMixer mixer;
    auto out = openAudioBackend(mixer, AudioOutput::Device);
    ASSERT_EQ(out->name(), "sdl");
    // No deadline: the device thread must fail; a hang is the test runner's time-out.
    while (scope.warnings.empty()) {
        out->advance(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_NE(scope.warnings[0].find("sound device stopped"), std::string::npos) << scope.warnings[0];
    EXPECT_NE(out->describe().find("device lost"), std::string::npos);

    // From now on game time drives the mixer, silently.
    uint64_t before = mixer.framesMixed();
    VoiceId v = mixer.play(testclips::Constant(0.25f, 4800));  // 0.1 s
    out->advance(0.05);
    mixer.update();
    EXPECT_TRUE(mixer.isPlaying(v));
    out->advance(0.06);
    mixer.update();
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.framesMixed() - before, 5280u);

    // It tries again every two seconds; this device fails again at once, and that is not reported twice.
    for (int i = 0; i < 200; ++i) {
        out->advance(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scope.warnings.size(), 1u);
    EXPECT_GE(std::count_if(scope.lines.begin(), scope.lines.end(),
                            [](const std::string& l) { return l.find("sound device back") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace dive

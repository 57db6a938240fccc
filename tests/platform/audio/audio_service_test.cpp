/*
 * Checks which service is current as services nest and go, and that advancing a service with null
 * output moves its mixer on by game time. In the second test a clip goes from the library to the
 * mixer, and the backend's event list shows when it ended.
 */
#include "platform/audio/audio_service.hpp"

#include <gtest/gtest.h>

#include "audio_test_clips.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/log/log.hpp"

namespace dive {
namespace {

TEST(AudioService, IsCurrentWhileItLivesAndHandsBackWhenItGoes) {
    setLogQuiet(true);
    EXPECT_EQ(AudioService::current(), nullptr);
    {
        AudioService outer(AudioOutput::Null);
        EXPECT_EQ(AudioService::current(), &outer);
        {
            AudioService inner(AudioOutput::Null, 8);
            EXPECT_EQ(AudioService::current(), &inner);
            EXPECT_EQ(inner.mixer().maxVoices(), 8);
        }
        EXPECT_EQ(AudioService::current(), &outer);
    }
    EXPECT_EQ(AudioService::current(), nullptr);
    setLogQuiet(false);
}

TEST(AudioService, AdvanceDrivesTheHeadlessOutput) {
    setLogQuiet(true);
    AudioService audio(AudioOutput::Null);
    setLogQuiet(false);
    EXPECT_EQ(audio.backend().name(), "null");
    audio.library().add(testclips::Constant(0.5f, 4800, "button"));
    VoiceId v = audio.mixer().play(audio.library().get("button"));
    audio.advance(0.05);
    EXPECT_TRUE(audio.mixer().isPlaying(v));
    EXPECT_FLOAT_EQ(audio.mixer().level().peak, 0.5f);
    // 0.05 + 0.06 s is 5280 frames, past the clip's 4800, yet the end is reported at 0.1 s.
    audio.advance(0.06);
    EXPECT_FALSE(audio.mixer().isPlaying(v));
    // The cast holds because the service was opened with AudioOutput::Null.
    auto& recorder = static_cast<NullAudioBackend&>(audio.backend());
    ASSERT_EQ(recorder.events().size(), 2u);
    EXPECT_EQ(recorder.events()[1].kind, VoiceEvent::Kind::Ended);
    EXPECT_NEAR(recorder.events()[1].time, 0.1, 1e-9);
}

}  // namespace
}  // namespace dive

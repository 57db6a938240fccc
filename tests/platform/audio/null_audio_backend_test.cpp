/*
 * Checks the null backend, which turns game time into mixed frames at 48000 a second instead of
 * feeding a device. Each test plays on a mixer or advances the clock by seconds, then reads back
 * the backend's events, captured samples or time, or the mixer's own state. The mixer is declared
 * before the backend, so it is destroyed after it.
 */
#include "platform/audio/null_audio_backend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "audio_test_clips.hpp"

namespace dive {
namespace {

using Kind = VoiceEvent::Kind;

TEST(NullAudioBackend, RecordsStartsStopsAndEndsWithTheirGameTimes) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    auto button = testclips::Constant(0.3f, 4800, "button");  // 0.1 s
    auto music = testclips::Constant(0.2f, 48000, "menu");

    VoiceId tune = mixer.play(music, 1.0f, true);
    for (int i = 0; i < 30; ++i) out.advance(1.0 / 60.0);
    VoiceId tap = mixer.play(button);
    for (int i = 0; i < 30; ++i) out.advance(1.0 / 60.0);
    // The stop is recorded at the time of the call, 60 steps of 1/60 s in, not when the fade-out
    // has ended.
    mixer.stop(tune);
    out.advance(0.25);

    const auto& ev = out.events();
    ASSERT_EQ(ev.size(), 4u);
    struct Expected {
        Kind kind;
        const char* clip;
        VoiceId voice;
        double time;
    };
    const Expected expected[] = {
        {Kind::Started, "menu", tune, 0.0},
        {Kind::Started, "button", tap, 0.5},
        {Kind::Ended, "button", tap, 0.6},  // exact to the frame, not rounded to the game frame
        {Kind::Stopped, "menu", tune, 1.0},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev[i].kind, expected[i].kind);
        EXPECT_EQ(ev[i].clip, expected[i].clip);
        EXPECT_EQ(ev[i].voice, expected[i].voice);
        EXPECT_NEAR(ev[i].time, expected[i].time, 1e-6);
    }
    out.clearEvents();
    EXPECT_TRUE(out.events().empty());
}

TEST(NullAudioBackend, LevelIsSetWhileAClipPlaysAndZeroOnceStopped) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    out.advance(0.1);
    EXPECT_EQ(mixer.level().peak, 0.0f);

    VoiceId v = mixer.play(testclips::Constant(0.4f, 48000), 0.5f, true);
    out.advance(1.0 / 60.0);
    // 0.4 at volume 0.5 is 0.2, and for a constant mono clip rms and peak are equal.
    EXPECT_NEAR(mixer.level().rms, 0.2f, 1e-6f);
    EXPECT_NEAR(mixer.level().peak, 0.2f, 1e-6f);
    EXPECT_TRUE(mixer.isPlaying(v));

    mixer.stop(v);
    out.advance(1.0 / 60.0);  // the short fade-out
    out.advance(1.0 / 60.0);
    EXPECT_EQ(mixer.level().rms, 0.0f);
    EXPECT_EQ(mixer.level().peak, 0.0f);
}

TEST(NullAudioBackend, OneShotStopsPlayingWhenGameTimeHasPassedItsLength) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    VoiceId v = mixer.play(testclips::Constant(0.4f, 24000));  // 0.5 s
    // 23520 of the 24000 frames are played here; the next 0.02 s brings 960 more and passes the
    // end.
    out.advance(0.49);
    EXPECT_TRUE(mixer.isPlaying(v));
    out.advance(0.02);
    EXPECT_FALSE(mixer.isPlaying(v));
}

TEST(NullAudioBackend, RendersExactlyTheFramesOfTheTimeAdvanced) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    out.setCapture(true);
    for (int i = 0; i < 60; ++i) out.advance(1.0 / 60.0);
    EXPECT_EQ(out.framesRendered(), 48000u);
    // A seventh of a second is about 6857.14 frames. Dropping the fraction each time would give 7
    // * 6857 = 47999, one frame short.
    for (int i = 0; i < 7; ++i) out.advance(1.0 / 7.0);  // fractions of a frame carry over
    EXPECT_EQ(out.framesRendered(), 96000u);
    EXPECT_EQ(mixer.framesMixed(), 96000u);
    EXPECT_EQ(out.captured().size(), 2u * 96000u);
    EXPECT_DOUBLE_EQ(out.time(), 2.0);
}

TEST(NullAudioBackend, CapturesWhatTheMixerMade) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    out.setCapture(true);
    auto clip = testclips::Ramp(3000);
    mixer.play(clip);
    out.advance(0.1);  // 4800 frames, past the clip's end and over several blocks
    const auto& cap = out.captured();
    ASSERT_EQ(cap.size(), 2u * 4800u);
    for (size_t n = 0; n < 3000; ++n) ASSERT_FLOAT_EQ(cap[2 * n], clip->samples()[n]) << n;
    // The clip ends at frame 3000; the other 1800 frames have to be written as silence, not left
    // out.
    for (size_t n = 3000; n < 4800; ++n) ASSERT_EQ(cap[2 * n + 1], 0.0f) << n;
}

TEST(NullAudioBackend, RejectsTimeThatGoesBackOrIsNotANumber) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    for (double bad : {-0.01, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(out.advance(bad), std::invalid_argument) << bad;
    }
    // A refused value must leave the clock where it was, otherwise a single NaN would spoil the
    // times that follow.
    EXPECT_EQ(out.time(), 0.0);
}

}  // namespace
}  // namespace dive

namespace dive {
namespace {

TEST(NullAudioBackend, LongRunsKeepTheRecentEventsWithinABound) {
    AudioMixer mixer;
    NullAudioBackend out(mixer);
    auto clip = testclips::Constant(0.1f, 100, "tick");
    // Each pass records a start and a stop, so about 20000 more events arrive than the list may
    // hold.
    const size_t pairs = NullAudioBackend::kMaxEvents / 2 + 10000;
    VoiceId last;
    for (size_t i = 0; i < pairs; ++i) {
        last = mixer.play(clip);
        mixer.stop(last);
    }
    EXPECT_LE(out.events().size(), NullAudioBackend::kMaxEvents);
    // Kept and dropped events add up to what was recorded, and the newest is still at the back, so
    // the oldest were the ones to go.
    EXPECT_EQ(out.events().size() + out.droppedEvents(), 2 * pairs);
    EXPECT_EQ(out.events().back().kind, VoiceEvent::Kind::Stopped);
    EXPECT_EQ(out.events().back().voice, last);
}

}  // namespace
}  // namespace dive

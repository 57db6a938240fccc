/*
 * Drives the mixer on a single thread, with the test standing in for both sides: it calls play,
 * stop and setVolume as the game would, then pulls blocks through Mix as an audio thread would.
 * The mixer moves on by the frames pulled, so a test can place an end, a wrap or a fade on an
 * exact frame. Mixed samples are compared with clips of known content, while Recorder collects the
 * voice events. Tests call update() after mixing, before they look for an Ended event.
 */
#include "platform/audio/audio_mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "audio_test_clips.hpp"
#include "platform/audio/soft_clip.hpp"
#include "platform/log/log.hpp"

namespace dive {
namespace {

using testclips::Constant;
using testclips::Ramp;
using testclips::StereoPair;

// Prefills with -99, far outside the range a mix can have, so a frame that mix() left unwritten
// fails the comparison. Each frame takes two floats, left then right.
std::vector<float> Mix(AudioMixer& m, size_t frames) {
    std::vector<float> out(frames * 2, -99.0f);
    m.mix(out.data(), frames);
    return out;
}

// The listener captures this, so a Recorder has to stay at one address for as long as the mixer
// may report events.
struct Recorder {
    std::vector<VoiceEvent> events;
    explicit Recorder(AudioMixer& m) {
        m.setListener([this](const VoiceEvent& e) { events.push_back(e); });
    }
};

TEST(SoftClip, LeavesQuietSignalsAloneAndBendsLoudOnesBelowOne) {
    for (float x : {0.0f, 0.1f, -0.5f, 0.75f, -0.75f}) EXPECT_FLOAT_EQ(softClip(x), x);
    float prev = softClip(kSoftClipKnee);
    for (float x = kSoftClipKnee + 0.01f; x < 40.0f; x += 0.01f) {
        float y = softClip(x);
        EXPECT_GE(y, prev) << x;  // monotonic
        EXPECT_LE(y, 1.0f) << x;
        // Far above the knee the result may reach exactly 1.0; strictly less is asked only below
        // 2.
        if (x < 2.0f) {
            EXPECT_LT(y, 1.0f) << x;
        }
        EXPECT_FLOAT_EQ(softClip(-x), -y);
        prev = y;
    }
    // No corner at the knee: the slope just above it is still about 1.
    EXPECT_NEAR((softClip(kSoftClipKnee + 1e-3f) - softClip(kSoftClipKnee)) / 1e-3f, 1.0f, 0.01f);
}

TEST(AudioMixer, SumsVoicesWithTheirVolumesAndTheMasterVolume) {
    AudioMixer m;
    m.play(Constant(0.2f, 1000), 1.0f);
    m.play(Constant(0.3f, 1000), 0.5f);
    m.play(StereoPair(0.1f, -0.2f, 1000));
    auto out = Mix(m, 64);
    for (size_t n = 0; n < 64; ++n) {
        // Left is 0.2 + 0.3 * 0.5 + 0.1 = 0.45 and right is 0.15, both below the knee, so the
        // limiter changes nothing and the plain sum can be compared.
        EXPECT_FLOAT_EQ(out[2 * n], 0.2f + 0.15f + 0.1f);
        EXPECT_FLOAT_EQ(out[2 * n + 1], 0.2f + 0.15f - 0.2f);
    }

    // The master volume glides over the fade time, then holds.
    m.setMasterVolume(0.5f);
    out = Mix(m, AudioMixer::kFadeFrames + 16);
    EXPECT_GT(out[0], 0.45f * 0.5f);
    EXPECT_FLOAT_EQ(out[2 * (AudioMixer::kFadeFrames + 8)], 0.45f * 0.5f);
    EXPECT_FLOAT_EQ(m.masterVolume(), 0.5f);
}

TEST(AudioMixer, LoudPileUpsAreSoftClippedNeverPastFullScale) {
    struct Case {
        int voices;
        float each;
    };
    // The sums are 0.6, 2.0, 14.4 and 64: the first lies below the knee and passes unchanged, the
    // rest are bent. The limiter works on the sum, not on each voice.
    for (Case c : {Case{2, 0.3f}, Case{4, 0.5f}, Case{16, 0.9f}, Case{64, 1.0f}}) {
        SCOPED_TRACE(c.voices);
        AudioMixer m;
        for (int i = 0; i < c.voices; ++i) m.play(Constant(c.each, 512));
        auto out = Mix(m, 128);
        float sum = static_cast<float>(c.voices) * c.each;
        EXPECT_FLOAT_EQ(out[10], softClip(sum));
        EXPECT_LE(out[10], 1.0f);
        EXPECT_LE(m.level().peak, 1.0f);
    }
}

TEST(AudioMixer, LoopingVoiceWrapsWithoutSkippingOrRepeatingAFrame) {
    AudioMixer m;
    const size_t len = 100;
    auto clip = Ramp(len);
    VoiceId v = m.play(clip, 1.0f, true);
    // Odd block sizes put the wrap at every position within a block.
    std::vector<float> all;
    for (size_t block : {37u, 1u, 100u, 63u, 250u, 99u}) {
        auto out = Mix(m, block);
        all.insert(all.end(), out.begin(), out.end());
    }
    for (size_t k = 0; k < all.size() / 2; ++k) {
        ASSERT_FLOAT_EQ(all[2 * k], clip->samples()[k % len]) << "frame " << k;
        ASSERT_FLOAT_EQ(all[2 * k + 1], clip->samples()[k % len]) << "frame " << k;
    }
    EXPECT_TRUE(m.isPlaying(v));
}

TEST(AudioMixer, OneShotEndsOnItsLastFrameAndReportsTheExactFrame) {
    AudioMixer m;
    Recorder rec(m);
    auto clip = Ramp(100, "blip");
    VoiceId v = m.play(clip);
    EXPECT_TRUE(m.isPlaying(v));
    EXPECT_EQ(m.clipName(v), "blip");
    Mix(m, 30);
    auto out = Mix(m, 256);
    // 30 frames went out in the first block, so the clip's last frame, 99, lands at index 69 of
    // the second.
    EXPECT_FLOAT_EQ(out[2 * 69], clip->samples()[99]);
    for (size_t n = 70; n < 256; ++n) ASSERT_EQ(out[2 * n], 0.0f) << n;
    // Known as finished at once, without waiting for update().
    EXPECT_FALSE(m.isPlaying(v));
    m.update();
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].kind, VoiceEvent::Kind::Ended);
    EXPECT_EQ(rec.events[1].voice, v);
    EXPECT_EQ(rec.events[1].clip, "blip");
    // Frames 0 to 99 sound, so the end is reported as 100, one past the last, even though the
    // block ran on to frame 286.
    EXPECT_EQ(rec.events[1].frame, 100u);
}

TEST(AudioMixer, StopFromTheMainThreadFadesOutQuicklyAndStaysSilent) {
    AudioMixer m;
    Recorder rec(m);
    VoiceId v = m.play(Constant(0.5f, 48000), 1.0f, true);
    Mix(m, 128);
    m.stop(v);
    // For the caller the voice is over as soon as stop() returns, though its fade-out has still to
    // be mixed.
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_EQ(m.playingCount(), 0);
    auto out = Mix(m, 512);
    // A short ramp down instead of a click, then nothing.
    EXPECT_GT(out[0], 0.45f);
    for (size_t n = 1; n < AudioMixer::kFadeFrames; ++n) ASSERT_LE(out[2 * n], out[2 * (n - 1)]) << n;
    for (size_t n = AudioMixer::kFadeFrames; n < 512; ++n) ASSERT_EQ(out[2 * n], 0.0f) << n;
    m.update();
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].kind, VoiceEvent::Kind::Stopped);
    // Stopping again, or stopping the empty handle, is harmless.
    m.stop(v);
    m.stop(VoiceId{});
    EXPECT_EQ(rec.events.size(), 2u);
}

TEST(AudioMixer, VoiceStoppedBeforeItSoundedNeverSounds) {
    AudioMixer m;
    VoiceId v = m.play(Constant(0.5f, 1000));
    m.stop(v);
    auto out = Mix(m, 64);
    // Nothing was heard yet, so there is no step to smooth and no fade-out is mixed either.
    for (float s : out) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(m.level().peak, 0.0f);
}

TEST(AudioMixer, RestartingAnEffectCutsTheOldPlaybackAndStartsFromTheTop) {
    AudioMixer m;
    auto clip = Ramp(1000);
    VoiceId first = m.play(clip);
    // After 500 frames the old voice is due to read sample 500, and its fade-out starts there,
    // still at full volume: 0.0005 + 0.2505 = 0.251.
    Mix(m, 500);
    m.stop(first);
    VoiceId second = m.play(clip);
    EXPECT_NE(first, second);
    auto out = Mix(m, 1);
    // The new voice starts at its first frame; the old one fades from where it was.
    EXPECT_NEAR(out[0], clip->samples()[0] + clip->samples()[500], 1e-6f);
    EXPECT_FALSE(m.isPlaying(first));
    EXPECT_TRUE(m.isPlaying(second));
}

TEST(AudioMixer, VolumeChangesGlideInsteadOfJumping) {
    AudioMixer m;
    VoiceId v = m.play(Constant(0.5f, 48000), 1.0f, true);
    Mix(m, 16);
    m.setVolume(v, 0.0f);
    EXPECT_FLOAT_EQ(m.volume(v), 0.0f);
    auto out = Mix(m, AudioMixer::kFadeFrames + 10);
    EXPECT_GT(out[0], 0.49f);
    for (size_t n = 1; n < AudioMixer::kFadeFrames + 10; ++n) ASSERT_LE(out[2 * n], out[2 * (n - 1)]);
    EXPECT_EQ(out[2 * (AudioMixer::kFadeFrames + 5)], 0.0f);
    // Silent but still playing: a muted loop keeps its place.
    EXPECT_TRUE(m.isPlaying(v));
}

TEST(AudioMixer, PlaysManyVoicesAtOnceAndStealsTheOldestOneShotWhenFull) {
    AudioMixer m(32);
    Recorder rec(m);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 32; ++i) voices.push_back(m.play(Constant(0.01f, 10000)));
    EXPECT_EQ(m.playingCount(), 32);
    auto out = Mix(m, 16);
    EXPECT_NEAR(out[0], 0.32f, 1e-5f);
    for (VoiceId v : voices) EXPECT_TRUE(m.isPlaying(v));

    VoiceId extra = m.play(Constant(0.01f, 10000));
    EXPECT_TRUE(m.isPlaying(extra));
    EXPECT_FALSE(m.isPlaying(voices[0]));
    EXPECT_TRUE(m.isPlaying(voices[1]));
    EXPECT_EQ(m.playingCount(), 32);
    // The steal is reported before the start of the voice that takes the slot, so it is the next
    // to last event.
    EXPECT_EQ(rec.events[rec.events.size() - 2].kind, VoiceEvent::Kind::Stolen);
    EXPECT_EQ(rec.events[rec.events.size() - 2].voice, voices[0]);
}

TEST(AudioMixer, NeverCutsALoopForAnEffect) {
    AudioMixer m(4);
    std::vector<std::string> warnings;
    LogSink old = setLogSink([&](LogLevel l, std::string_view t) {
        if (l == LogLevel::Warning) warnings.emplace_back(t);
    });
    setLogQuiet(true);
    // All four slots hold loops, which leaves no one-shot to steal, so play() warns and returns an
    // empty handle that tests false.
    for (int i = 0; i < 4; ++i) m.play(Constant(0.1f, 100, "music"), 1.0f, true);
    VoiceId v = m.play(Constant(0.1f, 100, "button"));
    setLogQuiet(false);
    setLogSink(old);
    EXPECT_FALSE(v);
    EXPECT_FALSE(m.isPlaying(v));
    EXPECT_EQ(m.playingCount(), 4);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'button' was not played"), std::string::npos);
}

TEST(AudioMixer, OldHandlesStayHarmlessAfterTheirSlotIsReused) {
    AudioMixer m(1);
    VoiceId old = m.play(Constant(0.1f, 10));
    Mix(m, 20);
    // Play many times, so the old slot certainly comes round again.
    VoiceId now;
    // On the first pass now is still an empty handle, which stop() ignores. Mixing one frame more
    // than the fade lets each stopped voice finish, so its slot is free for later passes.
    for (int i = 0; i < 5; ++i) {
        m.stop(now);
        now = m.play(Constant(0.2f, 1000), 1.0f, true);
        Mix(m, AudioMixer::kFadeFrames + 1);
    }
    m.stop(old);
    m.setVolume(old, 0.0f);
    EXPECT_FALSE(m.isPlaying(old));
    EXPECT_TRUE(m.isPlaying(now));
    EXPECT_FLOAT_EQ(m.volume(now), 1.0f);
    EXPECT_FLOAT_EQ(Mix(m, 4)[0], 0.2f);
}

TEST(AudioMixer, KeepsTheClipAliveUntilTheAudioThreadHasLetGo) {
    AudioMixer m;
    auto clip = Constant(0.25f, 48000);
    std::weak_ptr<const AudioClip> watch = clip;
    // Moving the pointer in leaves the mixer as the sole owner, so the weak pointer shows when it
    // lets go.
    VoiceId v = m.play(std::move(clip), 1.0f, true);
    Mix(m, 64);
    EXPECT_FALSE(watch.expired());
    m.stop(v);
    m.update();
    EXPECT_FALSE(watch.expired()) << "released while the fade-out may still read it";
    // The fade-out ends within these 512 frames, and after the next update() the clip must be
    // gone.
    Mix(m, 512);
    m.update();
    EXPECT_TRUE(watch.expired());
}

TEST(AudioMixer, KeepsPlayingWhenNobodyMixesForAWhile) {
    // Without mixing, stopped voices pile up fading; new voices still get slots.
    AudioMixer m(2);
    auto clip = Constant(0.1f, 100);
    VoiceId last;
    for (int i = 0; i < 50; ++i) {
        m.stop(last);
        last = m.play(clip);
        ASSERT_TRUE(last) << i;
    }
    auto out = Mix(m, 10);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
    EXPECT_TRUE(m.isPlaying(last));
}

TEST(AudioMixer, MetersTheLastBlock) {
    AudioMixer m;
    VoiceId v = m.play(StereoPair(0.6f, -0.2f, 48000), 1.0f, true);
    Mix(m, 256);
    OutputLevel l = m.level();
    // Both channels share one mean: (0.36 + 0.04) / 2 = 0.2, whose root is about 0.447. The peak
    // is the louder side, 0.6.
    EXPECT_NEAR(l.rms, std::sqrt((0.36f + 0.04f) / 2.0f), 1e-5f);
    EXPECT_FLOAT_EQ(l.peak, 0.6f);
    EXPECT_EQ(m.framesMixed(), 256u);
    m.stop(v);
    Mix(m, 256);
    // The first block after stop() still holds the fade-out, and the meter covers just the last
    // block, so silence shows after the second.
    Mix(m, 256);
    EXPECT_EQ(m.level().rms, 0.0f);
    EXPECT_EQ(m.level().peak, 0.0f);
}

TEST(AudioMixer, EmptyClipEndsAtOnceEvenWhenLooping) {
    AudioMixer m;
    // A clip without frames is valid to build. A loop over it has no frame to go back to, so it
    // has to end instead of wrapping for ever.
    auto empty = std::make_shared<const AudioClip>("empty", 1, std::vector<float>{});
    VoiceId v = m.play(empty, 1.0f, true);
    Mix(m, 8);
    EXPECT_FALSE(m.isPlaying(v));
}

TEST(AudioMixer, RejectsBadRequestsNamingTheFault) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(AudioMixer(0), std::invalid_argument);
    EXPECT_THROW(AudioMixer(5000), std::invalid_argument);
    AudioMixer m;
    auto clip = Constant(0.1f, 10);
    try {
        m.play(nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("no clip"), std::string::npos);
    }
    // NaN fails both < and > tests, so a plain check for negative values would let it through; it
    // needs its own case.
    for (float bad : {-0.1f, nan, std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(m.play(clip, bad), std::invalid_argument) << bad;
        EXPECT_THROW(m.setMasterVolume(bad), std::invalid_argument) << bad;
    }
    VoiceId v = m.play(clip);
    try {
        m.setVolume(v, -1.0f);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("setVolume"), std::string::npos);
    }
    // Refused calls took no slot: the one valid play() is what counts here.
    EXPECT_EQ(m.playingCount(), 1);
}

}  // namespace
}  // namespace dive

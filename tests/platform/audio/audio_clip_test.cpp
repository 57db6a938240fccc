/*
 * Checks that a clip reports the frames, length and samples it was built from, and that the
 * constructor refuses bad names, channel counts and samples with a message that names the fault.
 * The clips are built directly, with no mixer.
 */
#include "platform/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace dive {
namespace {

TEST(AudioClip, KnowsItsFramesLengthAndChannels) {
    AudioClip mono("m", 1, std::vector<float>(24000, 0.1f));
    EXPECT_EQ(mono.name(), "m");
    EXPECT_EQ(mono.channels(), 1);
    EXPECT_EQ(mono.frames(), 24000u);
    // 24000 frames are half a second, so length() counts at 48000 frames a second.
    EXPECT_DOUBLE_EQ(mono.length(), 0.5);

    // Samples are interleaved, left then right, so six values make three frames and sample(2, 0)
    // reads the fifth value, 0.3.
    AudioClip stereo("s", 2, {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f});
    EXPECT_EQ(stereo.frames(), 3u);
    EXPECT_FLOAT_EQ(stereo.sample(2, 0), 0.3f);
    EXPECT_FLOAT_EQ(stereo.sample(2, 1), -0.3f);
    // A mono clip answers the same for both sides.
    EXPECT_FLOAT_EQ(mono.sample(7, 1), mono.sample(7, 0));
}

struct BadClip {
    const char* what;
    std::string name;
    int channels;
    std::vector<float> samples;
    const char* messagePart;
};

TEST(AudioClip, RejectsBadInputNamingTheFault) {
    const BadClip cases[] = {
        {"no name", "", 1, {0.0f}, "needs a name"},
        {"no channels", "x", 0, {0.0f}, "0 channels"},
        {"surround", "x", 6, std::vector<float>(12, 0.0f), "6 channels"},
        {"half a frame", "x", 2, {0.0f, 0.0f, 0.0f}, "whole number"},
        {"nan", "x", 1, {0.0f, std::numeric_limits<float>::quiet_NaN()}, "sample 1 is not finite"},
        {"infinity", "x", 2, {0.0f, 0.0f, std::numeric_limits<float>::infinity(), 0.0f}, "sample 2 is not finite"},
    };
    for (const BadClip& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            AudioClip clip(c.name, c.channels, c.samples);
            // Reached only when the constructor did not throw; without it an accepted bad clip
            // would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace dive

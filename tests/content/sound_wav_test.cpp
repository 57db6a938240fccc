// Writes every game clip to WAV and reads it back. Set REEFDIVE_SOUND_DUMP_DIR to keep the files for a listen
// (for example: REEFDIVE_SOUND_DUMP_DIR=/tmp/sounds test_content --gtest_filter='SoundWav.*'); otherwise they go to
// a temporary folder that is removed afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "content/sounds/game_sounds.hpp"
#include "platform/audio/wav_file.hpp"

namespace dive {
namespace {

namespace fs = std::filesystem;

TEST(SoundWav, EveryClipSurvivesARoundTripThroughAWavFile) {
    const char* keep = std::getenv("REEFDIVE_SOUND_DUMP_DIR");
    const bool keeping = keep && *keep;
    fs::path dir = keeping ? fs::path(keep)
                           : fs::temp_directory_path() / ("reefdive-sound-wav-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const SoundRecipe& r : gameSoundRecipes()) {
        SCOPED_TRACE(r.name);
        AudioClip clip = r.make();
        fs::path p = dir / (std::string(r.name) + ".wav");
        writeWav(clip, p, WavFormat::Pcm16);
        AudioClip back = readWav(p);
        EXPECT_EQ(back.name(), clip.name());
        EXPECT_EQ(back.channels(), clip.channels());
        ASSERT_EQ(back.frames(), clip.frames());
        float worst = 0.0f;
        for (size_t i = 0; i < clip.samples().size(); ++i) {
            worst = std::max(worst, std::fabs(back.samples()[i] - clip.samples()[i]));
        }
        EXPECT_LE(worst, 0.5f / 32767.0f + 1e-7f);
    }
    if (!keeping) fs::remove_all(dir);
}

}  // namespace
}  // namespace dive

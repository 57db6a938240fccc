#pragma once
// WAV files for clips: dumping the synthesized sounds for a listen, and reading them back.
#include <filesystem>

#include "platform/audio/audio_clip.hpp"

namespace dive {

enum class WavFormat { Pcm16, Float32 };

// Throws std::runtime_error naming the path when the file cannot be written.
void writeWav(const AudioClip& clip, const std::filesystem::path& path, WavFormat format = WavFormat::Pcm16);
// Reads 16-bit PCM or 32-bit float WAV at 48 kHz, mono or stereo; the clip is named after the file's stem.
// Throws std::runtime_error naming the path and what is wrong with the file.
AudioClip readWav(const std::filesystem::path& path);

}  // namespace dive

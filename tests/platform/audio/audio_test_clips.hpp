#pragma once
// Small hand-made clips whose every sample is known, for checking the mixer to the sample.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace dive::testclips {

inline std::shared_ptr<const AudioClip> Constant(float value, size_t frames, std::string name = "constant") {
    return std::make_shared<const AudioClip>(std::move(name), 1, std::vector<float>(frames, value));
}

// Sample n is 0.5 (n + 1) / frames: a ramp that shows any skipped, repeated or misplaced frame, and stays below the
// limiter's knee so the mixer passes it unchanged.
inline std::shared_ptr<const AudioClip> Ramp(size_t frames, std::string name = "ramp") {
    std::vector<float> s(frames);
    for (size_t n = 0; n < frames; ++n) s[n] = 0.5f * static_cast<float>(n + 1) / static_cast<float>(frames);
    return std::make_shared<const AudioClip>(std::move(name), 1, std::move(s));
}

inline std::shared_ptr<const AudioClip> StereoPair(float left, float right, size_t frames,
                                                   std::string name = "pair") {
    std::vector<float> s(frames * 2);
    for (size_t n = 0; n < frames; ++n) {
        s[2 * n] = left;
        s[2 * n + 1] = right;
    }
    return std::make_shared<const AudioClip>(std::move(name), 2, std::move(s));
}

}  // namespace dive::testclips

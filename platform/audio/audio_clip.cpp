/*
 * Checks a clip's data once, at construction, so sample access needs no checks for channel layout
 * or NaN later. A clip with no samples passes and has zero frames.
 */
#include "platform/audio/audio_clip.hpp"

#include <cmath>
#include <stdexcept>

namespace dive {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {
    if (name_.empty()) throw std::invalid_argument("AudioClip: a clip needs a name");
    if (channels_ != 1 && channels_ != 2) {
        throw std::invalid_argument("AudioClip '" + name_ + "': " + std::to_string(channels_) +
                                    " channels given, only 1 (mono) or 2 (stereo) are supported");
    }
    // The channel check above must come first, as it keeps the divisor at 1 or 2. Mono always
    // divides evenly, so only stereo can fail here.
    if (samples_.size() % static_cast<size_t>(channels_) != 0) {
        throw std::invalid_argument("AudioClip '" + name_ + "': " + std::to_string(samples_.size()) +
                                    " samples are not a whole number of stereo frames");
    }
    for (size_t i = 0; i < samples_.size(); ++i) {
        if (!std::isfinite(samples_[i])) {
            throw std::invalid_argument("AudioClip '" + name_ + "': sample " + std::to_string(i) + " is not finite");
        }
    }
}

}  // namespace dive

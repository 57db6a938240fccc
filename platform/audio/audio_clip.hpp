#pragma once
// A sound clip: mono or interleaved stereo float samples at the mixer's rate, immutable once made.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace dive {

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;

    // Throws std::invalid_argument for an empty name, a channel count other than 1 or 2, a sample count that is not
    // a whole number of frames, or a sample that is not finite (one NaN would poison every mix it joins).
    AudioClip(std::string name, int channels, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    // Interleaved when stereo.
    std::span<const float> samples() const { return samples_; }
    // Sample of one channel; a mono clip answers the same for both channels.
    float sample(size_t frame, int channel) const {
        return samples_[frame * static_cast<size_t>(channels_) + (channels_ == 2 ? static_cast<size_t>(channel) : 0)];
    }

private:
    std::string name_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace dive

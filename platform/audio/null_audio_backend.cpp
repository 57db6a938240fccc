/*
 * Turns game time into mixed sound and a log of voice events. advance() moves the clock, mixes the
 * frames now due block by block, then updates the mixer. The listener set in the constructor turns
 * the mixer's events into timed records.
 */
#include "platform/audio/null_audio_backend.hpp"

#include <cmath>
#include <stdexcept>

namespace dive {

NullAudioBackend::NullAudioBackend(AudioMixer& mixer)
    : mixer_(mixer), baseFrame_(mixer.framesMixed()), block_(kBlockFrames * AudioMixer::kChannels) {
    // The mixer may have mixed frames before this backend existed, so end times count from
    // baseFrame_.
    mixer_.setListener([this](const VoiceEvent& e) {
        // Ends are exact to the frame; starts and stops happen "now" on the game clock.
        double t = e.kind == VoiceEvent::Kind::Ended
                       ? static_cast<double>(e.frame - baseFrame_) / AudioMixer::kSampleRate
                       : time_;
        // At 100000 events the oldest 50000 go at once, so the vector is shifted rarely.
        if (events_.size() >= kMaxEvents) {
            events_.erase(events_.begin(), events_.begin() + static_cast<long>(kMaxEvents / 2));
            dropped_ += kMaxEvents / 2;
        }
        events_.push_back(AudioEvent{e.kind, e.voice, e.clip, t});
    });
}

// The listener captures this, so it must not outlive the backend.
NullAudioBackend::~NullAudioBackend() { mixer_.setListener({}); }

std::string NullAudioBackend::describe() const {
    return "null audio output (no device), " + std::to_string(AudioMixer::kSampleRate) +
           " Hz stereo, mixed as game time advances";
}

void NullAudioBackend::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) {
        throw std::invalid_argument("NullAudioBackend::advance: seconds must be finite and >= 0, got " +
                                    std::to_string(seconds));
    }
    time_ += seconds;
    // Rounds the total time, not each step, so errors do not add up: steps of 0.48 frames give
    // targets 0, 1, 1, 2.
    const auto target = static_cast<uint64_t>(std::llround(time_ * AudioMixer::kSampleRate));
    while (rendered_ < target) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(target - rendered_, kBlockFrames));
        mixer_.mix(block_.data(), n);
        if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.begin() + static_cast<long>(n * 2));
        rendered_ += n;
    }
    mixer_.update();
}

}  // namespace dive

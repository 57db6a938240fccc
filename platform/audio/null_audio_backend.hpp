#pragma once
// The recording null backend: no device. Each advance(seconds) mixes exactly that much sound, so the output level
// is deterministic, and every voice start/stop/end is recorded with the game time at which it happened.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_mixer.hpp"

namespace dive {

struct AudioEvent {
    VoiceEvent::Kind kind = VoiceEvent::Kind::Started;
    VoiceId voice;
    std::string clip;
    double time = 0.0;  // seconds of this backend's clock
};

class NullAudioBackend final : public AudioBackend {
public:
    // Mixes in blocks of at most this many frames, as a device would.
    static constexpr size_t kBlockFrames = 1024;
    // A long headless run keeps the most recent events only: past this many, the older half is let go.
    static constexpr size_t kMaxEvents = 100000;

    explicit NullAudioBackend(AudioMixer& mixer);
    ~NullAudioBackend() override;

    std::string_view name() const override { return "null"; }
    std::string describe() const override;
    // Renders the frames that fall within the next `seconds` (fractions of a frame carry over, so 60 steps of 1/60 s
    // render exactly 48000 frames). Negative or non-finite seconds throw std::invalid_argument.
    void advance(double seconds) override;

    double time() const { return time_; }
    uint64_t framesRendered() const { return rendered_; }
    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Events let go of to stay within kMaxEvents.
    uint64_t droppedEvents() const { return dropped_; }
    // Keeps every rendered frame (interleaved stereo) from now on; off by default.
    void setCapture(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }

private:
    AudioMixer& mixer_;
    uint64_t baseFrame_;
    uint64_t rendered_ = 0;
    double time_ = 0.0;
    bool capture_ = false;
    std::vector<float> block_;
    std::vector<float> captured_;
    std::vector<AudioEvent> events_;
    uint64_t dropped_ = 0;
};

}  // namespace dive

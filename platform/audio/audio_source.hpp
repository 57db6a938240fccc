#pragma once
// A sound source on a scene object: plays one clip of the sound library through the mixer of the current audio
// service. The clip, its volume and whether it loops are set in the scene. Without an audio service, or with a clip
// name the library does not know (reported once per source), it stays silent and never reads as playing.
#include <cstdint>
#include <string>

#include "platform/audio/audio_mixer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;  // linear gain >= 0
    bool loop = false;
    bool playOnStart = false;

    void visit(Fields& f) override;
    void created() override;
    void start() override;
    void destroyed() override;

    // From the beginning: a playback in progress is cut and started again.
    void play();
    void stop();
    bool isPlaying() const;
    // Changes the volume, gliding for a playback in progress. Bad values are clamped with a warning.
    void setVolume(float v);

private:
    AudioMixer* mixer() const;
    float checkedVolume(float v) const;

    VoiceId voice_;
    uint64_t service_ = 0;  // serial of the service voice_ belongs to
    bool warnedMissing_ = false;
};

}  // namespace dive

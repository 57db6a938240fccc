#pragma once
// The sound runtime's moment in the frame. At the start of each frame it hands the frame's time to the output (the
// null backend renders exactly that much, so its clock reads the game time that this frame's updates see) and
// reports voices that ended, so sources answer isPlaying() freshly during the frame.
#include <memory>

#include "platform/audio/audio_service.hpp"
#include "platform/time/loop.hpp"

namespace dive {

inline constexpr int kAudioSystemOrder = 850;

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioOutput output, int maxVoices = AudioMixer::kDefaultVoices);
    int order() const override { return kAudioSystemOrder; }
    const char* name() const override { return "audio"; }
    void beginFrame() override;
    void shutdown() override;

    AudioService& service() { return *service_; }

private:
    std::unique_ptr<AudioService> service_;
};

// Adds the audio system to the engine (once; later calls return the same one, whatever output they ask for).
// The game then fills service().library() with its clips.
AudioSystem& installAudioSystem(AudioOutput output);

}  // namespace dive

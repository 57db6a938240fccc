#pragma once
// The sound runtime of the process: the clip library, the mixer and the output backend. The app makes one at
// start-up, which becomes the current one until it goes (a nested one, as in tests, takes over until it goes), and
// calls advance() once a frame. Main thread.
#include <cstdint>
#include <memory>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/sound_library.hpp"

namespace dive {

class AudioService {
public:
    explicit AudioService(AudioOutput output, int maxVoices = AudioMixer::kDefaultVoices);
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Null when the app made none (sound sources then stay silent).
    static AudioService* current();
    // Different for every service the process makes, so a handle from an earlier one is never taken for this one's.
    uint64_t serial() const { return serial_; }

    SoundLibrary& library() { return library_; }
    AudioMixer& mixer() { return mixer_; }
    AudioBackend& backend() { return *backend_; }
    // Once a frame with the frame's game time: lets a null backend render and reports voices that ended.
    void advance(double seconds);

private:
    SoundLibrary library_;
    AudioMixer mixer_;  // declared before the backend, so the backend stops pulling before the mixer goes
    std::unique_ptr<AudioBackend> backend_;
    AudioService* previous_;
    uint64_t serial_;
};

}  // namespace dive

#pragma once
// Where the mixed sound goes. One small contract, two backends: the SDL device backend (audio thread pulls from the
// mixer) and the recording null backend (mixes on demand as game time advances; headless runs and tests).
#include <memory>
#include <string>
#include <string_view>

namespace dive {

class AudioMixer;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Short name for logs: "sdl" or "null".
    virtual std::string_view name() const = 0;
    // One line for the start-up banner: driver, device and format.
    virtual std::string describe() const = 0;
    // Called once a frame with the game time that passed. A device backend ignores it (the device clock drives
    // mixing); the null backend renders exactly that much sound.
    virtual void advance(double seconds) = 0;
};

enum class AudioOutput {
    Device,  // the default sound device; falls back to Null with a warning when none can be opened
    Null,    // no device: mix on demand (headless runs, tests)
};

// The mixer must outlive the backend: the backend stops pulling from it when destroyed.
std::unique_ptr<AudioBackend> openAudioBackend(AudioMixer& mixer, AudioOutput output);

}  // namespace dive

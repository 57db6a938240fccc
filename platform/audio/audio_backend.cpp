/*
 * Tries the SDL device when one is asked for, and otherwise, or when that yields nothing, hands
 * back a null backend, so a missing device costs a warning rather than the run.
 */
#include "platform/audio/audio_backend.hpp"

#include "platform/audio/null_audio_backend.hpp"
#include "platform/audio/sdl_audio_backend.hpp"
#include "platform/log/log.hpp"

namespace dive {

std::unique_ptr<AudioBackend> openAudioBackend(AudioMixer& mixer, AudioOutput output) {
    if (output == AudioOutput::Device) {
        std::string whyNot;
        if (auto device = openSdlAudioBackend(mixer, whyNot)) return device;
        // A machine without sound still plays the game, silently.
        logWarning("Audio: ", whyNot, "; continuing without sound output");
    }
    return std::make_unique<NullAudioBackend>(mixer);
}

}  // namespace dive

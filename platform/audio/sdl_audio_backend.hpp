#pragma once
// Private to platform/audio: opens the SDL device backend. std-only so the factory need not see SDL.
#include <memory>
#include <string>

#include "platform/audio/audio_backend.hpp"

namespace dive {

class AudioMixer;

// Null with the reason in `whyNot` when SDL's audio cannot start or no device opens.
std::unique_ptr<AudioBackend> openSdlAudioBackend(AudioMixer& mixer, std::string& whyNot);

}  // namespace dive

/*
 * Drives an owned AudioService from the engine's frame loop; shutdown stops the voices, while the
 * service lives on until the system goes.
 */
#include "platform/audio/audio_system.hpp"

#include "platform/time/time.hpp"

namespace dive {

AudioSystem::AudioSystem(AudioOutput output, int maxVoices)
    : service_(std::make_unique<AudioService>(output, maxVoices)) {}

void AudioSystem::beginFrame() { service_->advance(time::frameSeconds()); }

void AudioSystem::shutdown() { service_->mixer().stopAll(); }

AudioSystem& installAudioSystem(AudioOutput output) {
    // Checked first, so no second service is made and becomes current.
    if (auto* existing = Engine::get().system<AudioSystem>()) return *existing;
    auto system = std::make_shared<AudioSystem>(output);
    Engine::get().addSystem(system);
    return *system;
}

}  // namespace dive

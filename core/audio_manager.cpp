#include "core/audio_manager.hpp"

#include "core/sound_switch.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(AudioManager);

Ref<AudioManager> AudioManager::manager;

void AudioManager::created() {
    if (!manager) {
        DontDestroyOnLoad(&object());
        manager = this;
        _audioSources = CollectSoundSources(object(), /*loop=*/false);
    } else if (manager.get() != this) {
        Destroy(&object());
    }
}

void AudioManager::Sfx(std::string_view sfx) {
    // Effects already sounding when sound goes off play out; only new ones are held back.
    if (manager && !SoundIsOff()) manager->Play(sfx);
}

void AudioManager::Play(std::string_view transformName) {
    for (SoundSource& s : _audioSources) {
        if (s.name() != transformName) continue;
        s.Play();
        return;
    }
}

}  // namespace dive

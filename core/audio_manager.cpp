#include "core/audio_manager.hpp"

#include "core/audio_source_list.hpp"
#include "core/sound_switch.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(AudioManager);

Ref<AudioManager> AudioManager::manager;

void AudioManager::created() {
    if (!manager) {
        keepAcrossScenes(&object());
        manager = this;
        _audioSources = CollectAudioSources(object());
    } else if (manager.get() != this) {
        destroy(&object());
    }
}

void AudioManager::Sfx(std::string_view sfx) {
    // Effects already sounding when sound goes off play out; only new ones are held back.
    if (manager && !SoundIsOff()) manager->Play(sfx);
}

void AudioManager::Play(std::string_view transformName) {
    for (const Ref<AudioSource>& s : _audioSources) {
        if (!s || SoundName(s) != transformName) continue;
        PlayFromStart(s);
        return;
    }
}

}  // namespace dive

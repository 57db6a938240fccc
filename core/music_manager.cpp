/*
 * Plays one of the audio sources collected from its object, chosen by name. PlayMusic forwards to
 * the surviving manager, which records the choice in playingTrackIndex. Each update compares the
 * sound switch with musicState and acts only on a change, stopping every source or restarting the
 * recorded one.
 */
#include "core/music_manager.hpp"

#include "core/audio_source_list.hpp"
#include "core/sound_switch.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(MusicManager);

Ref<MusicManager> MusicManager::manager;

void MusicManager::created() {
    playingTrackIndex = -1;
    musicInit = false;
    if (!manager) {
        keepAcrossScenes(&object());
        manager = this;
        _audioSources = CollectAudioSources(object());
    } else if (manager.get() != this) {
        // Outside a frame this removes us at once: nothing may touch this component after it.
        destroy(&object());
    }
}

void MusicManager::update() {
    const bool on = !SoundIsOff();
    if (!musicInit) {
        // The first frame only learns where the switch stands.
        musicState = on;
        musicInit = true;
    }
    if (on == musicState) return;
    musicState = on;
    if (!on) {
        StopAll();
    } else if (playingTrackIndex != -1) {
        PlayFromStart(_audioSources[static_cast<size_t>(playingTrackIndex)]);
    }
}

void MusicManager::PlayMusic(std::string_view music) {
    // A request made while no manager is alive is dropped, not queued.
    if (manager) manager->PlayMusicNow(music);
}

void MusicManager::PlayMusicNow(std::string_view transformName) {
    for (size_t i = 0; i < _audioSources.size(); ++i) {
        const Ref<AudioSource>& s = _audioSources[i];
        // Skipping the current track lets CameraManager::update ask for the same name every frame
        // without restarting it. Where two sources share a name, the first that passes this test
        // wins.
        if (static_cast<int32_t>(i) == playingTrackIndex || !s || SoundName(s) != transformName) continue;
        StopAll();
        playingTrackIndex = static_cast<int32_t>(i);
        if (!SoundIsOff()) PlayFromStart(s);
        return;
    }
}

void MusicManager::StopAll() {
    for (const Ref<AudioSource>& s : _audioSources)
        if (AudioSource* source = s.get()) source->stop();
}

}  // namespace dive

#pragma once
// The music player: one track at a time, by name, one per process like the effects player. Follows the sound
// switch every frame: music stops when sound goes off and the chosen track starts over when it comes back.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class MusicManager : public Component {
public:
    // The live music player.
    static Ref<MusicManager> manager;

    std::vector<Ref<AudioSource>> _audioSources;  // collected once at creation
    int32_t playingTrackIndex = -1;               // index in _audioSources of the chosen track; -1 = none
    bool musicInit = false;                       // the sound switch has been sampled
    bool musicState = false;                      // the switch as last seen: true = sound on

    void created() override;
    void update() override;

    static void PlayMusic(std::string_view music);
    // Switches to the named track from its start. Asking for the current track, or for a name no source
    // bears, changes nothing. While sound is off the choice is remembered and nothing plays.
    void PlayMusicNow(std::string_view transformName);

private:
    void StopAll();
};

}  // namespace dive

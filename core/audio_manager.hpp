#pragma once
// The sound effects player: one per process. Its child scene objects carry one sound each, named after the
// sound. The first copy survives every scene load; a copy that comes back with its scene destroys its own
// object.
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class AudioManager : public Component {
public:
    // The live effects player.
    static Ref<AudioManager> manager;

    // Collected once at creation; sound names are expected to be unique in it.
    std::vector<Ref<AudioSource>> _audioSources;

    void created() override;

    // Plays an effect unless the player switched sound off.
    static void Sfx(std::string_view sfx);
    // Cuts and restarts the first source of that exact name; other effects keep playing. Unknown names do
    // nothing.
    void Play(std::string_view transformName);
};

}  // namespace dive

#pragma once
// The sound sources a sound manager plays from: every audio source on its scene object and on the descendants
// that are active when it collects them. A sound is named after the scene object its source sits on.
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.hpp"

namespace dive {

std::vector<Ref<AudioSource>> CollectAudioSources(const SceneObject& root);

// The scene object's name; empty once the source is gone.
std::string_view SoundName(const Ref<AudioSource>& source);

// Stops the source and plays it again from its first sample. A gone source does nothing.
void PlayFromStart(const Ref<AudioSource>& source);

}  // namespace dive

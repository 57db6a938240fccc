#pragma once
// One sound of the sound managers: a clip on a scene object, played from its start or stopped.
//
// The runtime has no sound-source component for scene objects yet, so this small adapter plays straight through
// the mixer: each child object of a sound object stands for one source, its name is both the sound's name and the
// library clip it plays, and the manager says whether it loops (music does, effects do not). When the component
// arrives only this pair of files changes; the managers keep calling the same four operations.
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.hpp"
#include "platform/scene/life.hpp"

namespace dive {

class SceneObject;

class SoundSource {
public:
    SoundSource(SceneObject& object, bool loop);

    // The name of the scene object the source sits on; empty once that object is gone.
    const std::string& name() const;
    // From the first sample; a source that is already playing is cut and restarted.
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    Ref<SceneObject> object_;
    bool loop_ = false;
    VoiceId voice_;
    bool warnedMissingClip_ = false;
};

// The sources below `root`: every child and deeper descendant that is active now, in hierarchy order. Objects that
// are inactive at this moment are never found later.
std::vector<SoundSource> CollectSoundSources(SceneObject& root, bool loop);

}  // namespace dive

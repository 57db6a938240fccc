/*
 * Plays a scene object's sound through the audio mixer, looking the clip up by the object's name
 * on each Play. The handle kept in voice_ ties Stop and isPlaying to the latest playback.
 * CollectSoundSources walks the hierarchy depth first and builds one source per active object
 * below the root.
 */
#include "core/sound_source.hpp"

#include "platform/audio/audio_service.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

namespace {
// name() returns a reference, so its empty fallback must outlive the call.
const std::string kNoName;

void Collect(SceneObject& o, bool loop, std::vector<SoundSource>& out) {
    for (SceneObject* child : o.children()) {
        // An inactive child hides its whole subtree from the walk.
        if (!child->activeInHierarchy()) continue;
        out.emplace_back(*child, loop);
        Collect(*child, loop, out);
    }
}
}  // namespace

SoundSource::SoundSource(SceneObject& object, bool loop) : object_(&object), loop_(loop) {}

const std::string& SoundSource::name() const { return object_ ? object_->name() : kNoName; }

void SoundSource::Play() {
    Stop();
    AudioService* audio = AudioService::current();
    if (!audio || !object_) return;  // no sound runtime (some tools and tests): stay silent
    auto clip = audio->library().find(object_->name());
    if (!clip) {
        if (!warnedMissingClip_) LogWarning("sound '", object_->name(), "' has no clip in the sound library");
        warnedMissingClip_ = true;
        return;
    }
    voice_ = audio->mixer().play(std::move(clip), 1.0f, loop_);
}

void SoundSource::Stop() {
    AudioService* audio = AudioService::current();
    if (audio && voice_) audio->mixer().stop(voice_);
    // Cleared even without an audio service, so no old handle is kept.
    voice_ = {};
}

std::vector<SoundSource> CollectSoundSources(SceneObject& root, bool loop) {
    std::vector<SoundSource> out;
    if (root.activeInHierarchy()) Collect(root, loop, out);
    return out;
}

bool SoundSource::isPlaying() const {
    AudioService* audio = AudioService::current();
    return audio && voice_ && audio->mixer().isPlaying(voice_);
}

}  // namespace dive

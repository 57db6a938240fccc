/*
 * Plays a named clip as one mixer voice, remembered by its id and the serial of the service that
 * issued it. play() finds the clip in the current service and stores both. stop(), isPlaying() and
 * setVolume() go through mixer(), which answers only while that same service is current.
 */
#include "platform/audio/audio_source.hpp"

#include <cmath>

#include "platform/audio/audio_service.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(AudioSource);

void AudioSource::visit(Fields& f) {
    f("clip", clip);
    f("volume", volume);
    f("loop", loop);
    f("playOnStart", playOnStart);
    f.op("Play", [this] { play(); });
    f.op("Stop", [this] { stop(); });
}

float AudioSource::checkedVolume(float v) const {
    if (std::isfinite(v) && v >= 0.0f) return v;
    // NaN and negatives become silence and positive infinity becomes gain 1, so -0.5 gives 0.
    float fixed = std::isnan(v) || v < 0.0f ? 0.0f : 1.0f;
    logWarning("AudioSource on '", object().path(), "': volume ", v, " is not a gain >= 0; using ", fixed);
    return fixed;
}

// The loader writes the fields directly; a bad volume from a scene file is caught here, once.
void AudioSource::created() { volume = checkedVolume(volume); }

void AudioSource::start() {
    if (playOnStart) play();
}

void AudioSource::destroyed() { stop(); }

AudioMixer* AudioSource::mixer() const {
    AudioService* s = AudioService::current();
    // A voice id means something only to the mixer that issued it. service_ starts at 0 and
    // serials at 1, so nothing matches before the first play().
    return s && s->serial() == service_ ? &s->mixer() : nullptr;
}

void AudioSource::play() {
    // Comes before the lookup, so a missing clip still ends the old sound.
    stop();
    AudioService* s = AudioService::current();
    if (!s) return;
    auto c = s->library().find(clip);
    if (!c) {
        if (!warnedMissing_) {
            logWarning("AudioSource on '", object().path(), "': the sound library has no clip named '", clip, "'");
            warnedMissing_ = true;
        }
        return;
    }
    service_ = s->serial();
    voice_ = s->mixer().play(std::move(c), checkedVolume(volume), loop);
}

void AudioSource::stop() {
    if (AudioMixer* m = mixer()) m->stop(voice_);
    voice_ = VoiceId{};
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = mixer();
    return m && m->isPlaying(voice_);
}

void AudioSource::setVolume(float v) {
    volume = checkedVolume(v);
    if (AudioMixer* m = mixer()) m->setVolume(voice_, volume);
}

}  // namespace dive

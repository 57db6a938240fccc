/*
 * Plays named clips by keeping a State for each usable entry of the clips field. States are built
 * on first use, and play marks one of them as playing. Each step then advances its time, wraps it
 * into the clip and writes the sampled values to the target objects. Targets are looked up when
 * first sampled and remembered with their rest pose, which relative clips build on. Rebuilding the
 * states replaces the whole vector, so State pointers from before a reload must not be used.
 */
#include "platform/animation/clip_player.hpp"

#include <cmath>

#include "platform/animation/animation_error.hpp"
#include "platform/animation/clip_loader.hpp"
#include "platform/animation/live_list.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(ClipPlayer);

namespace {
// defaultClip returns a reference, so the empty result needs a string that outlives the call.
const std::string kNoName;
}

// The animation system finds players through this list, so construction and destruction must stay
// paired.
ClipPlayer::ClipPlayer() { LiveList<ClipPlayer>::enter(this); }
ClipPlayer::~ClipPlayer() { LiveList<ClipPlayer>::leave(this); }

void ClipPlayer::visit(Fields& f) {
    f("clip", clip);
    f("playAutomatically", playAutomatically);
    f("clips", clips);
}

float ClipPlayer::State::length() const { return clip ? clipLength(*clip) : 0.0f; }

// With length 2, time 5 gives 0.5 for a looping clip and 1 for a clamped one. A looping time a
// hair below a whole length counts as the start of the next round, 0. A state without length reads
// as 0.
float ClipPlayer::State::normalizedTime() const {
    const double len = length();
    if (len <= 0.0) return 0.0f;
    const double nt = time / len;
    if (clip->wrap == ClipWrap::Loop || clip->wrap == ClipWrap::PingPong)
        return static_cast<float>(std::max(0.0, nt - std::floor(nt + kClipTimeSlack)));
    return nt + kClipTimeSlack >= 1.0 ? 1.0f : static_cast<float>(std::max(nt, 0.0));
}

void ClipPlayer::warnOnce(const std::string& what) {
    if (warned_.insert(what).second) logWarning("'", objectPtr() ? object().path() : std::string("?"), "': ", what);
}

// Dropping the targets means rest poses are taken anew at the next sample, from wherever the
// objects stand then. A bad entry is logged and skipped, so state indices can differ from those in
// clips.
void ClipPlayer::buildStates() {
    built_ = true;
    states_.clear();
    targets_.clear();
    for (size_t i = 0; i < clips.size(); ++i) {
        const ClipDef& d = clips[i];
        const std::string where = "ClipPlayer clips[" + std::to_string(i) + "]";
        State s;
        // An entry without a name goes by its asset's name, which is then what play and state
        // expect.
        s.name = d.name.empty() ? d.asset : d.name;
        if (s.name.empty()) {
            logError("'", object().path(), "': ", where, " has neither a name nor an asset; skipped");
            continue;
        }
        if (!d.asset.empty()) {
            try {
                s.clip = loadClip(d.asset);
            } catch (const AnimationAssetError& e) {
                logError("'", object().path(), "': ", where, " '", s.name, "': ", e.what());
                continue;
            }
        } else {
            if (std::string err = validateClip(d); !err.empty()) {
                logError("'", object().path(), "': ", where, " '", s.name, "' ", err, "; skipped");
                continue;
            }
            // A private copy, so later edits to the clips field do not reach the state until a
            // reload.
            s.clip = std::make_shared<ClipDef>(d);
        }
        s.speed = s.clip->speed;
        states_.push_back(std::move(s));
    }
}

// Matches old and new states by name. Time and playing flag carry over, while speed is taken from
// the clip again.
void ClipPlayer::reloadClips() {
    // Keep the times of clips that stay, so a reload mid-play does not jump.
    std::vector<State> old = std::move(states_);
    buildStates();
    for (auto& s : states_)
        for (auto& o : old)
            if (o.name == s.name) {
                s.time = o.time;
                s.playing = o.playing;
            }
}

std::vector<ClipPlayer::State>& ClipPlayer::states() {
    if (!built_) buildStates();
    return states_;
}

ClipPlayer::State* ClipPlayer::state(std::string_view name) {
    for (auto& s : states())
        if (s.name == name) return &s;
    return nullptr;
}

void ClipPlayer::start() {
    if (playAutomatically && !states().empty()) play();
}

// The first built state is preferred over the first entry of clips, because that entry may have
// been skipped as bad. The raw entry is used only while no state exists.
const std::string& ClipPlayer::defaultClip() const {
    if (!clip.empty()) return clip;
    if (!states_.empty()) return states_.front().name;
    return clips.empty() ? kNoName : (clips.front().name.empty() ? clips.front().asset : clips.front().name);
}

bool ClipPlayer::play() {
    // Builds the states first, so that defaultClip can choose among the usable ones.
    states();
    const std::string& name = defaultClip();
    if (name.empty()) {
        warnOnce("ClipPlayer has no clip to play");
        return false;
    }
    return play(name);
}

bool ClipPlayer::play(std::string_view name) {
    State* s = state(name);
    if (!s) {
        warnOnce("ClipPlayer has no clip '" + std::string(name) + "'");
        return false;
    }
    // Interrupted clips are rewound but not posed, so their objects stay as last sampled until
    // something else moves them.
    for (auto& o : states_)
        if (&o != s && o.playing) {
            o.playing = false;
            o.time = 0.0;
        }
    // A finished Once clip has stopped with its time at the end, so playing it again must rewind
    // it. A clip stopped by hand is already at 0.
    const bool ended = s->clip->wrap == ClipWrap::Once && s->normalizedTime() >= 1.0f;
    if (!s->playing && ended) s->time = 0.0;
    s->playing = true;
    return true;
}

void ClipPlayer::stop() {
    for (auto& s : states()) {
        s.playing = false;
        s.time = 0.0;
    }
}

void ClipPlayer::stop(std::string_view name) {
    if (State* s = state(name)) {
        s->playing = false;
        s->time = 0.0;
    }
}

// Being const, it cannot build the states; before the first build nothing is playing and the
// answer is false.
bool ClipPlayer::isPlaying() const {
    for (auto& s : states_)
        if (s.playing) return true;
    return false;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return s.playing;
    return false;
}

void ClipPlayer::addClip(ClipDef c) {
    // Inline clips are checked before the list is touched, so a bad one cannot replace a good one.
    // Clips that name an asset are checked when the reload loads them.
    if (std::string err = c.asset.empty() ? validateClip(c) : std::string(); !err.empty()) {
        logError("'", object().path(), "': ClipPlayer clip '", c.name, "' ", err, "; not added");
        return;
    }
    bool replaced = false;
    for (auto& d : clips)
        if (d.name == c.name) {
            d = c;
            replaced = true;
        }
    if (!replaced) clips.push_back(std::move(c));
    reloadClips();
}

// Rest poses are kept per clip and path, so two clips on one object each remember where it stood
// when they first sampled it. The returned pointer is valid only until the next call, which may
// grow the vector.
ClipPlayer::Target* ClipPlayer::target(const State& s, const ClipTrack& t) {
    for (auto& tg : targets_)
        if (tg.state == s.name && tg.path == t.target) {
            if (tg.object) return &tg;
            // The remembered object is gone. A new one is looked up by path, and its entry is
            // overwritten below with a fresh rest pose.
            break;
        }
    SceneObject* o = t.target.empty() ? objectPtr() : object().find(t.target);
    if (!o) {
        warnOnce("clip '" + s.name + "' animates '" + t.target + "', which is not a child of this object");
        return nullptr;
    }
    for (auto& tg : targets_)
        if (tg.state == s.name && tg.path == t.target) {
            tg = Target{s.name, t.target, Ref<SceneObject>(o), o->localPosition(), o->localScale(), o->localRotation()};
            return &tg;
        }
    targets_.push_back(Target{s.name, t.target, Ref<SceneObject>(o), o->localPosition(), o->localScale(),
                              o->localRotation()});
    return &targets_.back();
}

void ClipPlayer::sample(State& s) {
    const ClipDef& c = *s.clip;
    const float t = wrapClipTime(c, s.time);
    for (const ClipTrack& track : c.tracks) {
        Target* tg = target(s, track);
        if (!tg) continue;
        SceneObject* o = tg->object.get();
        if (!track.position.empty()) {
            Vec3 v = sampleKeys(track.position, t, c.interpolation);
            o->setLocalPosition(c.relative ? tg->restPosition + v : v);
        }
        if (!track.rotation.empty()) {
            Quat q = Quat::euler(sampleKeys(track.rotation, t, c.interpolation));
            // The rest rotation stands on the left, so the key's rotation is applied in the rested
            // object's own axes.
            o->setLocalRotation(c.relative ? tg->restRotation * q : q);
        }
        if (!track.scale.empty()) {
            Vec3 v = sampleKeys(track.scale, t, c.interpolation);
            o->setLocalScale(c.relative ? Vec3::scale(tg->restScale, v) : v);
        }
    }
}

void ClipPlayer::step(float dt) {
    for (auto& s : states()) {
        if (!s.playing) continue;
        // A negative speed counts as 0: the time holds still, but the pose is still written each
        // step.
        s.time += static_cast<double>(dt) * std::max(0.0f, s.speed);
        const double len = s.length();
        // The slack scales with the length: for 1.5 seconds it is 0.000015, so time 1.49999
        // already ends the clip. ClampForever never gets here; it holds its last pose and keeps
        // playing.
        if (s.clip->wrap == ClipWrap::Once && s.time + kClipTimeSlack * len >= len) {
            // It ends on its last frame and stays there (an opened chest stays open).
            s.time = len;
            s.playing = false;
        }
        // Sampled after the end check, so the last frame is still written in the step that stops
        // the clip.
        sample(s);
    }
}

}  // namespace dive

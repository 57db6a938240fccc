/*
 * Mixes clips into stereo with two views of each slot: the main thread keeps Slot records, the
 * audio thread keeps Voice records. Play, stop and volume requests travel as commands that mix
 * applies at the start of a block. The way back is a set of atomics: finish publishes a voice's
 * generation, and update reads it to report the end, free the slot and drop the clip. A slot goes
 * from Free to Active, through Releasing if it is stopped or stolen, and back to Free.
 */
#include "platform/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/audio/soft_clip.hpp"
#include "platform/log/log.hpp"
#include "platform/portable.hpp"

namespace dive {

namespace {

// The step is fixed, so the time depends on the distance: a gain change from 1 to 0.5 takes 120
// frames, one from 0 to 2 takes 480.
constexpr float kGlideStep = 1.0f / static_cast<float>(AudioMixer::kFadeFrames);

uint32_t slotOf(VoiceId v) { return static_cast<uint32_t>(v.value & 0xffffffffu); }
uint32_t genOf(VoiceId v) { return static_cast<uint32_t>(v.value >> 32); }
// Generation in the high half, slot in the low: slot 3 in generation 1 gives 0x100000003.
// Generations in use start at 1, so even slot 0 never yields the empty handle.
VoiceId makeId(uint32_t slot, uint32_t gen) { return VoiceId{(static_cast<uint64_t>(gen) << 32) | slot}; }

void checkVolume(const char* what, float v) {
    if (!std::isfinite(v) || v < 0.0f) {
        throw std::invalid_argument(std::string("AudioMixer::") + what + ": volume must be a finite gain >= 0, got " +
                                    std::to_string(v));
    }
}

float glide(float now, float target) {
    // Snapping within one step lands exactly on the target instead of swinging around it.
    if (std::fabs(target - now) <= kGlideStep) return target;
    return now + (target > now ? kGlideStep : -kGlideStep);
}

// Both floats share one 64-bit word, so a reader never pairs the rms of one block with the peak of
// another.
uint64_t packLevel(OutputLevel l) {
    return (static_cast<uint64_t>(portable::bitCast<uint32_t>(l.rms)) << 32) | portable::bitCast<uint32_t>(l.peak);
}

}  // namespace

const char* toString(VoiceEvent::Kind kind) {
    switch (kind) {
        case VoiceEvent::Kind::Started: return "started";
        case VoiceEvent::Kind::Stopped: return "stopped";
        case VoiceEvent::Kind::Ended: return "ended";
        case VoiceEvent::Kind::Stolen: return "stolen";
    }
    return "?";
}

AudioMixer::AudioMixer(int maxVoices) : maxVoices_(maxVoices) {
    if (maxVoices < 1 || maxVoices > 1024) {
        throw std::invalid_argument("AudioMixer: voice count must be within 1..1024, got " +
                                    std::to_string(maxVoices));
    }
    slotCount_ = static_cast<uint32_t>(maxVoices) * 2;
    // These arrays keep their size from here on, so the audio thread can index voices_ and status_
    // without a lock.
    slots_.resize(slotCount_);
    voices_.resize(slotCount_);
    status_ = std::make_unique<SlotStatus[]>(slotCount_);
    // Room for a busy frame's worth of requests; the main thread may grow it, the audio thread only swaps it.
    pending_.reserve(256);
    working_.reserve(256);
}

AudioMixer::~AudioMixer() = default;

// ---------------------------------------------------------------------------------------------------------------
// Main thread

void AudioMixer::push(const Command& c) {
    std::lock_guard<std::mutex> lock(commandLock_);
    pending_.push_back(c);
    // Numbers the commands from 1; seqDone_ counts the same sequence as they are applied.
    ++seqPushed_;
}

void AudioMixer::emit(VoiceEvent::Kind kind, uint32_t slot, uint64_t frame) {
    if (!listener_) return;
    const Slot& s = slots_[slot];
    listener_(VoiceEvent{kind, makeId(slot, s.gen), s.clip ? s.clip->name() : std::string(), frame});
}

// The acquire pairs with the release in finish, making endFrame readable once the generations
// match. A slot never used also matches, 0 against 0, so callers must check its state as well.
bool AudioMixer::endedOnAudioThread(uint32_t slot) const {
    return status_[slot].idleGen.load(std::memory_order_acquire) == slots_[slot].gen;
}

const AudioMixer::Slot* AudioMixer::find(VoiceId voice) const {
    uint32_t slot = slotOf(voice);
    if (!voice || slot >= slotCount_) return nullptr;
    const Slot& s = slots_[slot];
    if (s.gen != genOf(voice) || s.state != Slot::State::Active || endedOnAudioThread(slot)) return nullptr;
    return &s;
}

VoiceId AudioMixer::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) throw std::invalid_argument("AudioMixer::play: no clip given");
    checkVolume("play", volume);
    // Frees voices that have already ended, so that none is stolen while a place is really
    // available.
    update();

    if (active_ >= maxVoices_) {
        // Cut the oldest one-shot; music and ambience loops are never cut for an effect.
        uint32_t victim = slotCount_;
        for (uint32_t i = 0; i < slotCount_; ++i) {
            const Slot& s = slots_[i];
            if (s.state == Slot::State::Active && !s.loop && (victim == slotCount_ || s.order < slots_[victim].order)) {
                victim = i;
            }
        }
        if (victim == slotCount_) {
            logWarning("Audio: all ", maxVoices_, " voices are busy with looping sounds; '", clip->name(),
                       "' was not played");
            return VoiceId{};
        }
        Slot& s = slots_[victim];
        push(Command{Command::Type::Stop, victim, s.gen, nullptr, 0.0f, false});
        // The victim keeps its slot and clip while it fades; the new voice takes another slot,
        // which is why there are more slots than voices.
        s.state = Slot::State::Releasing;
        --active_;
        emit(VoiceEvent::Kind::Stolen, victim, framesMixed());
    }

    uint32_t slot = slotCount_;
    for (uint32_t i = 0; i < slotCount_; ++i) {
        if (slots_[i].state == Slot::State::Free) {
            slot = i;
            break;
        }
    }
    if (slot == slotCount_) {
        // Every spare slot is still fading (the audio thread is behind, or nobody mixes): reuse the oldest one.
        // The audio thread may still read its clip until it takes the next command, so keep the clip until then.
        for (uint32_t i = 0; i < slotCount_; ++i) {
            if (slots_[i].state == Slot::State::Releasing && (slot == slotCount_ || slots_[i].order < slots_[slot].order)) {
                slot = i;
            }
        }
        // The next command pushed is the Play that overwrites this voice. If 10 were pushed so
        // far, the old clip is held until seqDone_ reaches 11.
        retired_.push_back(Retired{std::move(slots_[slot].clip), seqPushed_ + 1});
    }

    Slot& s = slots_[slot];
    // Skips 0 when the counter wraps, since 0 marks a slot that was never used and would make slot
    // 0's handle empty.
    s.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
    s.state = Slot::State::Active;
    s.loop = loop;
    s.volume = volume;
    s.order = ++order_;
    s.clip = std::move(clip);
    ++active_;
    // The command carries a bare pointer; the slot's shared_ptr, set just above, keeps the clip
    // alive for the audio thread.
    push(Command{Command::Type::Play, slot, s.gen, s.clip.get(), volume, loop});
    emit(VoiceEvent::Kind::Started, slot, framesMixed());
    return makeId(slot, s.gen);
}

void AudioMixer::stop(VoiceId voice) {
    uint32_t slot = slotOf(voice);
    if (!voice || slot >= slotCount_) return;
    Slot& s = slots_[slot];
    if (s.gen != genOf(voice) || s.state != Slot::State::Active) return;
    if (endedOnAudioThread(slot)) {
        update();  // it ended on its own just now: report that, not a stop
        return;
    }
    push(Command{Command::Type::Stop, slot, s.gen, nullptr, 0.0f, false});
    // The voice stops counting against the limit at once, but its slot is freed only when update
    // sees that the fade has finished.
    s.state = Slot::State::Releasing;
    --active_;
    emit(VoiceEvent::Kind::Stopped, slot, framesMixed());
}

void AudioMixer::stopAll() {
    for (uint32_t i = 0; i < slotCount_; ++i) {
        if (slots_[i].state == Slot::State::Active) stop(makeId(i, slots_[i].gen));
    }
}

bool AudioMixer::isPlaying(VoiceId voice) const { return find(voice) != nullptr; }

void AudioMixer::setVolume(VoiceId voice, float volume) {
    checkVolume("setVolume", volume);
    uint32_t slot = slotOf(voice);
    if (!find(voice)) return;
    slots_[slot].volume = volume;
    push(Command{Command::Type::Volume, slot, slots_[slot].gen, nullptr, volume, false});
}

float AudioMixer::volume(VoiceId voice) const {
    const Slot* s = find(voice);
    return s ? s->volume : 0.0f;
}

std::string AudioMixer::clipName(VoiceId voice) const {
    const Slot* s = find(voice);
    return s ? s->clip->name() : std::string();
}

void AudioMixer::setMasterVolume(float volume) {
    checkVolume("setMasterVolume", volume);
    master_.store(volume, std::memory_order_relaxed);
}

int AudioMixer::playingCount() const {
    int n = 0;
    for (uint32_t i = 0; i < slotCount_; ++i) {
        // Leaves out voices that have ended but are not yet reported, so this can be lower than
        // active_ until the next update.
        if (slots_[i].state == Slot::State::Active && !endedOnAudioThread(i)) ++n;
    }
    return n;
}

OutputLevel AudioMixer::level() const {
    uint64_t v = level_.load(std::memory_order_relaxed);
    return OutputLevel{portable::bitCast<float>(static_cast<uint32_t>(v >> 32)),
                       portable::bitCast<float>(static_cast<uint32_t>(v & 0xffffffffu))};
}

void AudioMixer::update() {
    for (uint32_t i = 0; i < slotCount_; ++i) {
        Slot& s = slots_[i];
        if (s.state == Slot::State::Free || !endedOnAudioThread(i)) continue;
        // A Releasing slot had its Stopped or Stolen event already and is freed silently. The
        // event must precede the clip reset, because emit reads the clip's name.
        if (s.state == Slot::State::Active) {
            --active_;
            emit(VoiceEvent::Kind::Ended, i, status_[i].endFrame.load(std::memory_order_relaxed));
        }
        s.state = Slot::State::Free;
        s.clip.reset();
    }
    uint64_t done = seqDone_.load(std::memory_order_acquire);
    std::erase_if(retired_, [done](const Retired& r) { return r.seq <= done; });
}

// ---------------------------------------------------------------------------------------------------------------
// Audio thread

void AudioMixer::applyCommands() noexcept {
    {
        std::unique_lock<std::mutex> lock(commandLock_, std::try_to_lock);
        // The main thread holds the lock only to append; if it does right now, take the commands next block.
        if (!lock.owns_lock()) return;
        // working_ was emptied after the last block, so the swap hands the main thread an empty
        // list with its capacity intact, and the commands can be applied outside the lock.
        pending_.swap(working_);
    }
    for (const Command& c : working_) {
        Voice& v = voices_[c.slot];
        switch (c.type) {
            case Command::Type::Play:
                v = Voice{};
                v.data = c.clip->samples().data();
                v.frames = c.clip->frames();
                v.channels = c.clip->channels();
                v.gen = c.gen;
                // Starting at the target gain lets the clip's first frame sound at full volume
                // instead of gliding up from 0.
                v.gain = v.targetGain = c.volume;
                v.active = true;
                // An empty clip must not loop: mixVoice would rewind it to frame 0 and read a
                // sample that does not exist.
                v.loop = c.loop && v.frames > 0;
                break;
            case Command::Type::Stop:
                // The generation check drops a stop meant for an earlier voice in this slot, and
                // the stopping check keeps a second stop from restarting the fade.
                if (v.active && v.gen == c.gen && !v.stopping) {
                    v.stopping = true;
                    // A voice that has not sounded yet has nothing to fade.
                    v.fadeLeft = v.pos == 0 ? 0 : kFadeFrames;
                }
                break;
            case Command::Type::Volume:
                if (v.active && v.gen == c.gen) v.targetGain = c.volume;
                break;
        }
    }
    // Released only after every command is applied, so when update sees the count, replaced voices
    // no longer point at retired clips.
    seqDone_.fetch_add(working_.size(), std::memory_order_release);
    working_.clear();
}

void AudioMixer::finish(Voice& v, uint32_t slot, uint64_t frame) noexcept {
    v.active = false;
    v.data = nullptr;
    status_[slot].endFrame.store(frame, std::memory_order_relaxed);
    // Must be the last store: once the main thread sees this generation it reads endFrame and may
    // free the clip.
    status_[slot].idleGen.store(v.gen, std::memory_order_release);
}

void AudioMixer::mixVoice(Voice& v, uint32_t slot, float* out, size_t frames, uint64_t firstFrame) noexcept {
    const bool stereo = v.channels == 2;
    for (size_t n = 0; n < frames; ++n) {
        if (v.stopping && v.fadeLeft <= 0) {
            finish(v, slot, firstFrame + n);
            return;
        }
        if (v.pos >= v.frames) {
            if (!v.loop) {
                // A 100-frame clip begun at stream frame 480 ends at 580. If the block stops
                // exactly there, the next one reports it at n = 0 with the same number.
                finish(v, slot, firstFrame + n);
                return;
            }
            v.pos = 0;
        }
        v.gain = glide(v.gain, v.targetGain);
        float g = v.gain;
        // The fade factor runs from 240/240 down to 1/240 and multiplies the gliding gain; the
        // next pass finds fadeLeft at 0 and finishes the voice.
        if (v.stopping) g *= static_cast<float>(v.fadeLeft--) / kFadeFrames;
        const float* p = v.data + v.pos * static_cast<size_t>(v.channels);
        out[2 * n] += p[0] * g;
        out[2 * n + 1] += (stereo ? p[1] : p[0]) * g;
        ++v.pos;
    }
}

void AudioMixer::mix(float* out, size_t frames) noexcept {
    // Runs even for an empty block, so a zero-frame call still takes pending commands but leaves
    // out untouched.
    applyCommands();
    if (frames == 0) return;
    const uint64_t first = framesMixed_.load(std::memory_order_relaxed);
    std::memset(out, 0, frames * kChannels * sizeof(float));
    for (uint32_t i = 0; i < slotCount_; ++i) {
        if (voices_[i].active) mixVoice(voices_[i], i, out, frames, first);
    }

    const float master = master_.load(std::memory_order_relaxed);
    double sumSq = 0.0;
    float peak = 0.0f;
    for (size_t n = 0; n < frames; ++n) {
        // Glides once per frame, not per sample, so both channels get the same gain.
        masterNow_ = glide(masterNow_, master);
        for (int c = 0; c < kChannels; ++c) {
            float& s = out[2 * n + static_cast<size_t>(c)];
            s = softClip(s * masterNow_);
            sumSq += static_cast<double>(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
    }
    OutputLevel l;
    l.peak = peak;
    l.rms = static_cast<float>(std::sqrt(sumSq / static_cast<double>(frames * kChannels)));
    level_.store(packLevel(l), std::memory_order_relaxed);
    framesMixed_.store(first + frames, std::memory_order_release);
}

}  // namespace dive

#pragma once
// The software mixer: many voices, each playing one clip, summed into interleaved stereo at 48 kHz.
//
// Threads: play/stop/setVolume/update and the queries run on the main thread; mix() runs on the audio thread.
// Requests reach the audio thread through a short, double-buffered command list that mix() only try-locks, so the
// audio thread neither waits on the main thread nor allocates. Clips are kept alive on the main thread until the
// audio thread has let go of them, so dropping a clip from the library while it plays is safe.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace dive {

// A handle to one playback. Generation-checked: a handle to a finished voice stays harmless after its slot is
// reused. The empty handle (value 0) is never playing.
struct VoiceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// Level of the last mixed block, after the master volume and the limiter.
struct OutputLevel {
    float rms = 0.0f;
    float peak = 0.0f;
};

// What happened to a voice, reported on the main thread.
struct VoiceEvent {
    enum class Kind { Started, Stopped, Ended, Stolen };
    Kind kind = Kind::Started;
    VoiceId voice;
    std::string clip;
    // Output stream frame of the event: exact for Ended (the frame after the clip's last one); for the others, the
    // frames mixed so far when the main thread asked.
    uint64_t frame = 0;
};
const char* toString(VoiceEvent::Kind kind);

class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kChannels = 2;
    static constexpr int kDefaultVoices = 64;
    // A stopped voice fades out, and a volume change glides, over this many frames (5 ms), so neither clicks.
    static constexpr int kFadeFrames = 240;

    // maxVoices: how many voices may sound at once (1..1024; std::invalid_argument otherwise).
    explicit AudioMixer(int maxVoices = kDefaultVoices);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- main thread ---

    // Starts the clip from its first frame. volume is a linear gain >= 0. When every voice is busy the oldest
    // one-shot voice is cut (reported as Stolen); when all of them loop, nothing plays and the empty handle comes
    // back. A null clip or a bad volume throws std::invalid_argument.
    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false);
    // Stops with a short fade. A finished, stopped or empty handle is ignored.
    void stop(VoiceId voice);
    void stopAll();
    // True from play() until stop() or the clip's end (a looping voice never ends by itself).
    bool isPlaying(VoiceId voice) const;
    // Glides to the new gain; ignored for a voice that is not playing. A bad volume throws std::invalid_argument.
    void setVolume(VoiceId voice, float volume);
    // The gain last asked for, or 0 for a voice that is not playing.
    float volume(VoiceId voice) const;
    // Name of the clip the voice plays, empty when it is not playing.
    std::string clipName(VoiceId voice) const;
    void setMasterVolume(float volume);
    float masterVolume() const { return master_.load(std::memory_order_relaxed); }
    int playingCount() const;
    int maxVoices() const { return maxVoices_; }
    OutputLevel level() const;
    uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_acquire); }

    // Once a frame (play() does it too): reports voices that reached their end and releases their clips.
    void update();
    // Receives every voice event on the main thread; one listener at a time, an empty function removes it.
    using Listener = std::function<void(const VoiceEvent&)>;
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // --- audio thread ---

    // Writes `frames` interleaved stereo frames (2 * frames floats) to out. Never allocates, never blocks.
    void mix(float* out, size_t frames) noexcept;

private:
    struct Command {
        enum class Type : uint8_t { Play, Stop, Volume } type;
        uint32_t slot;
        uint32_t gen;
        const AudioClip* clip;
        float volume;
        bool loop;
    };
    // Main thread's view of a slot.
    struct Slot {
        enum class State : uint8_t { Free, Active, Releasing };
        State state = State::Free;
        uint32_t gen = 0;
        bool loop = false;
        float volume = 0.0f;
        uint64_t order = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    // Written by the audio thread when a slot's voice has gone quiet for good.
    struct SlotStatus {
        std::atomic<uint32_t> idleGen{0};
        std::atomic<uint64_t> endFrame{0};
    };
    // Audio thread's view of a slot.
    struct Voice {
        const float* data = nullptr;
        size_t frames = 0;
        size_t pos = 0;
        uint32_t gen = 0;
        int channels = 1;
        int fadeLeft = 0;
        float gain = 0.0f;
        float targetGain = 0.0f;
        bool active = false;
        bool loop = false;
        bool stopping = false;
    };
    struct Retired {
        std::shared_ptr<const AudioClip> clip;
        uint64_t seq;
    };

    void push(const Command& c);
    void emit(VoiceEvent::Kind kind, uint32_t slot, uint64_t frame);
    const Slot* find(VoiceId voice) const;
    bool endedOnAudioThread(uint32_t slot) const;
    void applyCommands() noexcept;
    void finish(Voice& v, uint32_t slot, uint64_t frame) noexcept;
    void mixVoice(Voice& v, uint32_t slot, float* out, size_t frames, uint64_t firstFrame) noexcept;

    int maxVoices_;
    // Twice the voice budget, so voices fading out after stop() never block new ones.
    uint32_t slotCount_;

    // Main thread.
    std::vector<Slot> slots_;
    std::vector<Retired> retired_;
    Listener listener_;
    int active_ = 0;
    uint64_t order_ = 0;
    uint64_t seqPushed_ = 0;

    // Shared.
    std::mutex commandLock_;
    std::vector<Command> pending_;
    std::unique_ptr<SlotStatus[]> status_;
    std::atomic<uint64_t> seqDone_{0};
    std::atomic<float> master_{1.0f};
    std::atomic<uint64_t> level_{0};
    std::atomic<uint64_t> framesMixed_{0};

    // Audio thread.
    std::vector<Command> working_;
    std::vector<Voice> voices_;
    float masterNow_ = 1.0f;
};

}  // namespace dive

#pragma once
// A headless sound runtime for a test: the engine's audio system on the recording null backend, and plain
// test clips under the game's sound names.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"

namespace dive::test {

// A steady tone of `seconds`, loud enough that the level meter cannot miss it.
inline std::shared_ptr<const AudioClip> TestClip(const std::string& name, float seconds,
                                                 float value = 0.25f) {
    const auto frames = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    return std::make_shared<const AudioClip>(name, 1, std::vector<float>(frames, value));
}

// A scene object named after its sound, with an audio source playing the clip of that name.
inline std::string SoundObject(const std::string& name, bool loop = false) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "AudioSource", "fields": { "clip": ")" +
           name + R"(", "loop": )" + (loop ? "true" : "false") + R"( } } ] })";
}

class TestSound {
public:
    TestSound() : service(installAudioSystem(AudioOutput::Null).service()) {}
    NullAudioBackend& recorder() { return static_cast<NullAudioBackend&>(service.backend()); }
    AudioMixer& mixer() { return service.mixer(); }
    void addEffects(float seconds = 0.5f) {
        for (const char* n : {"button", "diving", "treasure", "bubble0", "bubble1"})
            service.library().add(TestClip(n, seconds));
    }
    void addMusic(float seconds = 2.0f) {
        for (const char* n : {"menu", "bg", "breath", "wind"}) service.library().add(TestClip(n, seconds));
    }
    // "started button", "stopped menu" ... since the last call.
    std::vector<std::string> takeEvents() {
        std::vector<std::string> out;
        for (const auto& e : recorder().events()) out.push_back(std::string(toString(e.kind)) + " " + e.clip);
        recorder().clearEvents();
        return out;
    }

    AudioService& service;  // owned by the engine's audio system, which the test's engine reset removes
};

}  // namespace dive::test

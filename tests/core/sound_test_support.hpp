#pragma once
// A headless sound runtime for a test: the recording null backend, advanced with the frame as the app does, and
// plain test clips under the game's sound names.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_service.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"

namespace dive::test {

class AudioStepper final : public EngineSystem {
public:
    const char* name() const override { return "test audio"; }
    int order() const override { return 900; }
    void render() override {
        if (AudioService* a = AudioService::current()) a->advance(Time::deltaTime());
    }
};

// A steady tone of `seconds`, loud enough that the level meter cannot miss it.
inline std::shared_ptr<const AudioClip> TestClip(const std::string& name, float seconds, float value = 0.25f) {
    const auto frames = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    return std::make_shared<const AudioClip>(name, 1, std::vector<float>(frames, value));
}

class TestSound {
public:
    TestSound() : service(AudioOutput::Null) { Engine::get().addSystem(std::make_shared<AudioStepper>()); }
    NullAudioBackend& recorder() { return static_cast<NullAudioBackend&>(service.backend()); }
    AudioMixer& mixer() { return service.mixer(); }
    void addEffects(float seconds = 0.5f) {
        for (const char* n : {"button", "diving", "treasure", "bubble0", "bubble1"})
            service.library().add(TestClip(n, seconds));
    }
    void addMusic(float seconds = 2.0f) {
        for (const char* n : {"menu", "bg", "breath", "wind"}) service.library().add(TestClip(n, seconds));
    }
    // "Started button", "Stopped menu" ... since the last call.
    std::vector<std::string> takeEvents() {
        std::vector<std::string> out;
        for (const auto& e : recorder().events()) out.push_back(std::string(ToString(e.kind)) + " " + e.clip);
        recorder().clearEvents();
        return out;
    }
    AudioService service;
};

}  // namespace dive::test

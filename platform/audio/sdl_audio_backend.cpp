#include "platform/audio/sdl_audio_backend.hpp"

#include <SDL.h>

#include "platform/audio/audio_mixer.hpp"

namespace dive {

namespace {

// 1024 frames is about 21 ms: short enough for taps to feel immediate, long enough for slow devices and browsers.
constexpr Uint16 kDeviceFrames = 1024;

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend(SDL_AudioDeviceID device, const SDL_AudioSpec& have, std::string deviceName)
        : device_(device), have_(have), deviceName_(std::move(deviceName)) {}
    ~SdlAudioBackend() override {
        // Closing waits for a callback in flight, so the mixer is never touched afterwards.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "sdl"; }
    std::string describe() const override {
        const char* driver = SDL_GetCurrentAudioDriver();
        return "SDL audio, driver '" + std::string(driver ? driver : "?") + "', device '" + deviceName_ + "', " +
               std::to_string(have_.freq) + " Hz, " + std::to_string(have_.channels) + " channels, " +
               std::to_string(have_.samples) + "-frame buffer";
    }
    void advance(double) override {}

private:
    SDL_AudioDeviceID device_;
    SDL_AudioSpec have_;
    std::string deviceName_;
};

void Pull(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // The device is opened without allowed changes, so SDL converts from exactly our format: f32 stereo.
    mixer->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (sizeof(float) * AudioMixer::kChannels));
}

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudioBackend(AudioMixer& mixer, std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kDeviceFrames;
    want.callback = &Pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        whyNot = std::string("no audio device could be opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto backend = std::make_unique<SdlAudioBackend>(device, have, "system default");
    SDL_PauseAudioDevice(device, 0);
    return backend;
}

}  // namespace dive

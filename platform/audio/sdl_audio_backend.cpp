#include "platform/audio/sdl_audio_backend.hpp"

#include <SDL.h>

#include <cmath>
#include <vector>

#include "platform/audio/alsa_quiet.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/log/log.hpp"

namespace dive {

namespace {

// 1024 frames is about 21 ms: short enough for taps to feel immediate, long enough for slow devices and browsers.
constexpr Uint16 kDeviceFrames = 1024;
// While the device is gone, try to get one back this often (game seconds).
constexpr double kReopenSeconds = 2.0;

void pull(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    // The device is opened without allowed changes, so SDL converts from exactly our format: f32 stereo.
    mixer->mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (sizeof(float) * AudioMixer::kChannels));
}

SDL_AudioDeviceID openDevice(AudioMixer& mixer, SDL_AudioSpec& have) {
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kDeviceFrames;
    want.callback = &pull;
    want.userdata = &mixer;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    return device;
}

class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend(AudioMixer& mixer, SDL_AudioDeviceID device, const SDL_AudioSpec& have)
        : mixer_(mixer), device_(device), have_(have) {}
    ~SdlAudioBackend() override {
        // Closing waits for a callback in flight, so the mixer is never touched afterwards.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string_view name() const override { return "sdl"; }
    std::string describe() const override {
        const char* driver = SDL_GetCurrentAudioDriver();
        return "SDL audio, driver '" + std::string(driver ? driver : "?") + "', system default device, " +
               std::to_string(have_.freq) + " Hz, " + std::to_string(have_.channels) + " channels, " +
               std::to_string(have_.samples) + "-frame buffer" + (device_ == 0 ? " (device lost)" : "");
    }

    // The device clock drives mixing; this only watches for the device going away (unplugged headphones, a sound
    // server restart). Then the mixer is fed from here, silently, so sounds still end on time, until a device can
    // be opened again.
    void advance(double seconds) override {
        if (device_ != 0) {
            if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) {
                sinceOpen_ += seconds;
                return;
            }
            SDL_CloseAudioDevice(device_);  // after this no callback runs: the main thread may mix
            device_ = 0;
            // A device that fails again right after coming back is the same trouble: say it once.
            if (!lostBefore_ || sinceOpen_ > kReopenSeconds) {
                logWarning("Audio: the sound device stopped; carrying on silently and trying to reopen it");
            }
            lostBefore_ = true;
            untilRetry_ = kReopenSeconds;
        }
        renderSilently(seconds);
        untilRetry_ -= seconds;
        if (untilRetry_ > 0.0) return;
        untilRetry_ = kReopenSeconds;
        SDL_AudioSpec have{};
        if (SDL_AudioDeviceID d = openDevice(mixer_, have)) {
            device_ = d;
            have_ = have;
            sinceOpen_ = 0.0;
            logInfo("Audio: sound device back: ", describe());
        }
    }

private:
    void renderSilently(double seconds) {
        pending_ += seconds * AudioMixer::kSampleRate;
        auto frames = static_cast<size_t>(std::floor(pending_));
        pending_ -= static_cast<double>(frames);
        scratch_.resize(kDeviceFrames * AudioMixer::kChannels);
        while (frames > 0) {
            size_t n = std::min<size_t>(frames, kDeviceFrames);
            mixer_.mix(scratch_.data(), n);
            frames -= n;
        }
    }

    AudioMixer& mixer_;
    SDL_AudioDeviceID device_;
    SDL_AudioSpec have_;
    double untilRetry_ = 0.0;
    double sinceOpen_ = 0.0;
    bool lostBefore_ = false;
    double pending_ = 0.0;
    std::vector<float> scratch_;
};

}  // namespace

std::unique_ptr<AudioBackend> openSdlAudioBackend(AudioMixer& mixer, std::string& whyNot) {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = std::string("SDL audio did not start: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = openDevice(mixer, have);
    if (device == 0) {
        whyNot = std::string("no audio device could be opened: ") + SDL_GetError();
        if (std::string alsa = takeAlsaMessage(); !alsa.empty()) whyNot += " (ALSA: " + alsa + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlAudioBackend>(mixer, device, have);
}

}  // namespace dive

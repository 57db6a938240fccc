/*
 * Ties library, mixer and output backend together and keeps a process-wide pointer to the newest
 * service, which falls back to the previous one when it goes.
 */
#include "platform/audio/audio_service.hpp"

#include "platform/log/log.hpp"

namespace dive {

namespace {
AudioService* g_current = nullptr;
uint64_t g_serials = 0;
}  // namespace

AudioService::AudioService(AudioOutput output, int maxVoices)
    : mixer_(maxVoices), backend_(openAudioBackend(mixer_, output)), previous_(g_current), serial_(++g_serials) {
    g_current = this;
    logInfo("Audio: ", backend_->describe(), ", ", mixer_.maxVoices(), " voices");
}

AudioService::~AudioService() {
    // A service hidden by a nested one leaves the pointer alone, so the nested one stays current.
    if (g_current == this) g_current = previous_;
    backend_.reset();
}

AudioService* AudioService::current() { return g_current; }

void AudioService::advance(double seconds) {
    backend_->advance(seconds);
    mixer_.update();
}

}  // namespace dive

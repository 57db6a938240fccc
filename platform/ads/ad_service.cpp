/*
 * Simulates a single rewarded-video slot that goes from loading to loaded to playing and back to
 * loading, with time moved on only by update. A refused request or an ending does not call back
 * directly: show, skip and playback queue an Outcome, and update hands the queue out. Going
 * offline empties the slot and holds up loading, but a video already playing runs on.
 */
#include "platform/ads/ad_service.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/ad_identifier.hpp"
#include "platform/ads/ads_log.hpp"

namespace dive {
namespace {

std::string seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(s));
    return buf;
}

}  // namespace

AdService::AdService(AdTimings timings) : timings_(timings) {}

AdService& AdService::instance() {
    static AdService service;
    return service;
}

void AdService::initialise(std::string_view gameId, bool testMode) {
    if (initialised_) {
        adsWarning("ads: already initialised; ignoring the second initialise");
        return;
    }
    if (gameId.empty()) {
        adsWarning("ads: no game identifier in the build settings; rewarded videos stay unavailable");
        return;
    }
    // Set only once the identifier is accepted, so a call after an empty one can still succeed.
    initialised_ = true;
    testMode_ = testMode;
    adsLog("ads: local rewarded-video service for game " + maskedIdentifier(gameId) +
           (testMode ? " (test mode)" : ""));
    startLoading();
}

bool AdService::isReady(std::string_view placement) const {
    return placement == kRewardedVideoPlacement && initialised_ && !offline_ && loaded_ && !playing_;
}

void AdService::show(std::string_view placement, Callback callback) {
    if (!isReady(placement)) {
        // The tests run in order, so "still loading" is reported only when the other reasons are
        // ruled out.
        const char* why = placement != kRewardedVideoPlacement ? "unknown placement"
                          : playing_                           ? "a video is already playing"
                          : !initialised_                      ? "not initialised"
                          : offline_                           ? "offline"
                                                               : "still loading";
        adsLog("ads: cannot show \"" + std::string(placement) + "\": " + why);
        outcomes_.push_back({std::move(callback), AdResult::Failed});
        return;
    }
    loaded_ = false;  // this video is used up
    playing_ = true;
    placement_ = placement;
    elapsed_ = 0.0f;
    playingCallback_ = std::move(callback);
}

void AdService::update(float dt) {
    // A bad step counts as no time, yet waiting outcomes are still delivered below.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (playing_) {
        elapsed_ += dt;
        const auto& skipAt = script_.skipTime();
        // A scripted skip never comes before the button exists, and one set past the end is just watching.
        const bool scriptedSkip = skipAt && *skipAt < timings_.videoSeconds &&
                                  elapsed_ >= std::max(*skipAt, timings_.skipAfterSeconds);
        // Tested before the end, so a long frame that passes both marks still reports Skipped.
        // With the default timings a script time of 0 skips at the first frame from 2 s on, 2.5
        // from 2.5 s on, and 5 not at all.
        if (scriptedSkip)
            endVideo(AdResult::Skipped);
        else if (elapsed_ >= timings_.videoSeconds)
            endVideo(AdResult::Finished);
    } else if (initialised_ && !offline_ && !loaded_) {
        loadElapsed_ += dt;
        if (loadElapsed_ >= timings_.loadSeconds) loaded_ = true;
    }
    // Taken out first: a callback may well call show() again.
    std::vector<Outcome> due;
    // An ending from this same update is already in the queue and goes out now; what a callback
    // queues waits for the next update.
    due.swap(outcomes_);
    for (auto& o : due)
        if (o.callback) o.callback(o.result);
}

AdVideoState AdService::video() const {
    AdVideoState v;
    v.playing = playing_;
    v.duration = timings_.videoSeconds;
    if (!playing_) return v;
    v.placement = placement_;
    v.elapsed = elapsed_;
    v.secondsRemaining = std::max(0.0f, timings_.videoSeconds - elapsed_);
    v.canSkip = elapsed_ >= timings_.skipAfterSeconds;
    v.secondsUntilSkip = std::max(0.0f, timings_.skipAfterSeconds - elapsed_);
    return v;
}

bool AdService::skip() {
    if (!playing_ || elapsed_ < timings_.skipAfterSeconds) return false;
    endVideo(AdResult::Skipped);
    return true;
}

void AdService::setOffline(bool offline) {
    // Without this return a repeated call would restart a load under way.
    if (offline == offline_) return;
    offline_ = offline;
    // A video fetched before the connection went is dropped: the offline run must never offer one.
    startLoading();
}

void AdService::endVideo(AdResult result) {
    // Logged first, since the lines below clear the name and the time.
    adsLog("ads: \"" + placement_ + "\" " + toString(result) + " after " + seconds(elapsed_));
    outcomes_.push_back({std::move(playingCallback_), result});
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    playingCallback_ = nullptr;
    playing_ = false;
    placement_.clear();
    elapsed_ = 0.0f;
    startLoading();
}

void AdService::startLoading() {
    loaded_ = false;
    loadElapsed_ = 0.0f;
}

}  // namespace dive

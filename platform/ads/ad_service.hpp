#pragma once
// The rewarded-video ad service as the game sees it, backed by a local simulation: after initialise() a video
// for "rewardedVideo" loads in about 1.5 s of game time; show() plays it for about 5 s, skippable after 2 s;
// then the next one loads. Results reach the caller only from update(), which the main loop calls every frame,
// so callbacks always run on the main thread and never inside show() or skip().
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_result.hpp"
#include "platform/ads/ad_script.hpp"
#include "platform/ads/ad_video.hpp"

namespace dive {

inline constexpr std::string_view kRewardedVideoPlacement = "rewardedVideo";

struct AdTimings {
    float loadSeconds = 1.5f;
    float videoSeconds = 5.0f;
    float skipAfterSeconds = 2.0f;
};

class AdService {
public:
    using Callback = std::function<void(AdResult)>;

    explicit AdService(AdTimings timings = {});

    // The process-wide service the game talks to.
    static AdService& instance();

    // Once per process; a second call is ignored with a warning. An empty identifier leaves ads unavailable.
    void initialise(std::string_view gameId, bool testMode);
    bool initialised() const { return initialised_; }
    bool testMode() const { return testMode_; }

    // True when show(placement) would play a video now. Unknown placements are never ready.
    bool isReady(std::string_view placement) const;
    // Plays the video if ready; otherwise the callback gets Failed at the next update(). An empty callback is
    // allowed (the outcome is dropped).
    void show(std::string_view placement, Callback callback);
    // Advances loading and playback by dt seconds of game time and delivers finished outcomes.
    void update(float dt);

    // For the overlay.
    AdVideoState video() const;
    // The overlay's skip button: ends the video with Skipped once skipping is allowed. Returns whether it did.
    bool skip();

    // The offline case: nothing loads and nothing is ready until set back, when loading starts over.
    void setOffline(bool offline);
    bool offline() const { return offline_; }

    // Headless runs: what the absent player does with each video from now on.
    void setScript(AdScript script) { script_ = script; }
    const AdScript& script() const { return script_; }

    const AdTimings& timings() const { return timings_; }

private:
    struct Outcome {
        Callback callback;
        AdResult result;
    };
    void endVideo(AdResult result);
    void startLoading();

    AdTimings timings_;
    bool initialised_ = false;
    bool testMode_ = false;
    bool offline_ = false;
    AdScript script_;

    bool loaded_ = false;
    float loadElapsed_ = 0.0f;

    bool playing_ = false;
    std::string placement_;
    float elapsed_ = 0.0f;
    Callback playingCallback_;

    std::vector<Outcome> outcomes_;
};

}  // namespace dive

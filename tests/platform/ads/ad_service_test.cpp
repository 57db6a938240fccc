/*
 * Drives an ad service by hand through its life: initialise, load for 1.5 s, show a 5 s video,
 * report one outcome, load again. Time passes only through the updates the tests make, in
 * quarter-second steps, and outcomes arrive from an update, not from inside show or skip. The
 * fixture shares one service, one log capture and one outcome recorder; makeReady takes the
 * service to the point where a video can be shown. The parameterised suites run the same steps
 * over tables of failures and of scripts.
 */
#include "platform/ads/ad_service.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/log/log.hpp"

namespace dive {
namespace {

constexpr float kStep = 0.25f;  // exact in binary, so game time adds up without drift
constexpr const char* kVideo = "rewardedVideo";

// The sink holds a pointer to this object, so it must stay where it was built. Lines reach the
// sink even while the log is quiet. Warnings alone get a prefix, which lets a test check the level
// through the text.
class QuietLog {
public:
    QuietLog() {
        previous_ = setLogSink([this](LogLevel level, std::string_view text) {
            lines.emplace_back(std::string(level == LogLevel::Warning ? "warning: " : "") + std::string(text));
        });
        setLogQuiet(true);
    }
    ~QuietLog() {
        setLogQuiet(false);
        // The old sink goes back before the lines are destroyed; a later log call would otherwise
        // write into a dead vector.
        setLogSink(previous_);
    }
    bool contains(std::string_view s) const {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    LogSink previous_;
};

// Records every outcome with the game time it arrived at.
struct Outcomes {
    std::vector<std::pair<AdResult, float>> got;
    float now = 0.0f;
    // The callback points back at this recorder, which must outlive any show still waiting for its
    // outcome.
    AdService::Callback callback() {
        return [this](AdResult r) { got.emplace_back(r, now); };
    }
};

class AdServiceTest : public ::testing::Test {
protected:
    void run(float seconds) {
        // Makes one update per started quarter second: 1.25 gives five, 1.5 gives six. The clock
        // moves before the update, so an outcome is stamped with the time at the end of its step.
        for (float t = 0.0f; t < seconds; t += kStep) {
            outcomes.now += kStep;
            ads.update(kStep);
        }
    }
    // Initialised and past the first load.
    void makeReady() {
        ads.initialise("4718306", false);
        run(1.5f);
        ASSERT_TRUE(ads.isReady(kVideo));
    }
    // Members are destroyed in reverse order, so the capture, declared first, is in place for the
    // whole life of the service.
    QuietLog log;
    AdService ads;
    Outcomes outcomes;
};

TEST_F(AdServiceTest, BecomesReadyAfterTheLoadForTheRewardedPlacementOnly) {
    EXPECT_FALSE(ads.isReady(kVideo));
    run(10.0f);
    EXPECT_FALSE(ads.isReady(kVideo)) << "nothing loads before initialise";

    ads.initialise("4718306", false);
    EXPECT_TRUE(ads.initialised());
    // Five updates leave the load one step short of its 1.5 s; the sixth completes it.
    run(1.25f);
    EXPECT_FALSE(ads.isReady(kVideo));
    run(0.25f);
    EXPECT_TRUE(ads.isReady(kVideo));
    // Placement names must match exactly: letter case counts and a trailing space is not trimmed.
    for (const char* other : {"", "rewardedvideo", "RewardedVideo", "interstitial", "rewardedVideo "})
        EXPECT_FALSE(ads.isReady(other)) << '"' << other << '"';
}

TEST_F(AdServiceTest, WatchedToTheEndFinishesThenReloads) {
    makeReady();
    ads.show(kVideo, outcomes.callback());
    EXPECT_FALSE(ads.isReady(kVideo)) << "the video is in use";
    auto v = ads.video();
    EXPECT_TRUE(v.playing);
    EXPECT_EQ(v.placement, kVideo);
    EXPECT_FLOAT_EQ(v.secondsRemaining, 5.0f);
    EXPECT_FALSE(v.canSkip);
    EXPECT_FLOAT_EQ(v.secondsUntilSkip, 2.0f);

    // makeReady has already moved the clock to 1.5, so it restarts here to stamp the outcome in
    // seconds since the show.
    outcomes.now = 0.0f;
    run(4.75f);
    EXPECT_TRUE(outcomes.got.empty());
    EXPECT_FLOAT_EQ(ads.video().secondsRemaining, 0.25f);
    run(0.25f);
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_EQ(outcomes.got[0].first, AdResult::Finished);
    EXPECT_FLOAT_EQ(outcomes.got[0].second, 5.0f);
    EXPECT_FALSE(ads.video().playing);

    EXPECT_FALSE(ads.isReady(kVideo));
    run(1.5f);
    EXPECT_TRUE(ads.isReady(kVideo));
    run(20.0f);
    EXPECT_EQ(outcomes.got.size(), 1u) << "one outcome per show";
}

TEST_F(AdServiceTest, SkipIsOfferedAfterTwoSecondsAndGivesSkippedOnTheNextUpdate) {
    makeReady();
    ads.show(kVideo, outcomes.callback());
    run(1.75f);
    EXPECT_FALSE(ads.video().canSkip);
    EXPECT_FALSE(ads.skip()) << "no skip button yet";
    EXPECT_TRUE(ads.video().playing);
    run(0.25f);
    EXPECT_TRUE(ads.video().canSkip);
    EXPECT_FLOAT_EQ(ads.video().secondsUntilSkip, 0.0f);

    // Skipping stops the video at once but leaves the outcome waiting. An update of zero length is
    // enough to deliver it.
    EXPECT_TRUE(ads.skip());
    EXPECT_FALSE(ads.video().playing);
    EXPECT_TRUE(outcomes.got.empty()) << "results arrive from update only";
    ads.update(0.0f);
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_EQ(outcomes.got[0].first, AdResult::Skipped);
    EXPECT_FALSE(ads.skip());
    run(1.5f);
    EXPECT_TRUE(ads.isReady(kVideo));
}

struct FailCase {
    const char* label;
    bool initialise;
    bool waitForLoad;
    bool offline;
    const char* placement;
    const char* logged;
};

class AdServiceFails : public AdServiceTest, public ::testing::WithParamInterface<FailCase> {};

// The service goes offline before the wait, so the load cannot finish first. In the still-loading
// case nothing is waited for, and the zero-length update delivers the failure without moving the
// load on. The last three seconds show that the outcome is not repeated.
TEST_P(AdServiceFails, OnTheNextUpdateAndNeverInsideShow) {
    const auto& c = GetParam();
    if (c.initialise) ads.initialise("4718306", false);
    if (c.offline) ads.setOffline(true);
    if (c.waitForLoad) run(1.5f);
    ASSERT_FALSE(ads.isReady(c.placement));

    ads.show(c.placement, outcomes.callback());
    EXPECT_TRUE(outcomes.got.empty());
    EXPECT_FALSE(ads.video().playing);
    ads.update(0.0f);
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_EQ(outcomes.got[0].first, AdResult::Failed);
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    run(3.0f);
    EXPECT_EQ(outcomes.got.size(), 1u);
}

// The labels become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdServiceFails,
    ::testing::Values(FailCase{"NotInitialised", false, true, false, kVideo, "not initialised"},
                      FailCase{"StillLoading", true, false, false, kVideo, "still loading"},
                      FailCase{"Offline", true, true, true, kVideo, "offline"},
                      FailCase{"UnknownPlacement", true, true, false, "interstitial", "unknown placement"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(AdServiceTest, SecondShowWhilePlayingFailsAndTheFirstCarriesOn) {
    makeReady();
    Outcomes second;
    ads.show(kVideo, outcomes.callback());
    run(1.0f);
    // The refused show must not replace the first one's callback or restart its clock: 1 s before
    // it and 4 s after still add up to the 5 s video.
    ads.show(kVideo, second.callback());
    ads.update(0.0f);
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_EQ(second.got[0].first, AdResult::Failed);
    EXPECT_TRUE(ads.video().playing);
    run(4.0f);
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_EQ(outcomes.got[0].first, AdResult::Finished);
}

struct ScriptCase {
    const char* label;
    AdScript script;
    AdResult result;
    float at;  // seconds into the video when the outcome arrives
};

class AdServiceScript : public AdServiceTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(AdServiceScript, ChoosesTheOutcomeForHeadlessRuns) {
    const auto& c = GetParam();
    // Set before initialise, the script still applies to videos loaded later.
    ads.setScript(c.script);
    makeReady();
    // Two shows in a row: the script holds for every video until changed.
    for (int round = 0; round < 2; ++round) {
        outcomes.got.clear();
        outcomes.now = 0.0f;
        ads.show(kVideo, outcomes.callback());
        run(6.0f);
        ASSERT_EQ(outcomes.got.size(), 1u) << "round " << round;
        EXPECT_EQ(outcomes.got[0].first, c.result) << "round " << round;
        EXPECT_FLOAT_EQ(outcomes.got[0].second, c.at) << "round " << round;
        // A video that ends at 5 s leaves 1 s of the six for loading, less than the 1.5 s needed,
        // so the next round needs this further wait.
        run(1.5f);
        ASSERT_TRUE(ads.isReady(kVideo));
    }
}

// A skip waits for the button, so one asked for at 0.5 s happens at 2 s. One asked for at 9 s lies
// past the 5 s end, and the video finishes.
INSTANTIATE_TEST_SUITE_P(
    Scripts, AdServiceScript,
    ::testing::Values(ScriptCase{"Watch", AdScript::watchToEnd(), AdResult::Finished, 5.0f},
                      ScriptCase{"SkipHalfWay", AdScript::skipAt(3.0f), AdResult::Skipped, 3.0f},
                      ScriptCase{"SkipTooEarlyWaitsForTheButton", AdScript::skipAt(0.5f), AdResult::Skipped, 2.0f},
                      ScriptCase{"SkipAfterTheEndIsWatching", AdScript::skipAt(9.0f), AdResult::Finished, 5.0f}),
    [](const auto& p) { return std::string(p.param.label); });

// Going offline drops the loaded video, so coming back costs the full 1.5 s again.
TEST_F(AdServiceTest, OfflineIsNeverReadyUntilBackOnline) {
    makeReady();
    ads.setOffline(true);
    EXPECT_TRUE(ads.offline());
    EXPECT_FALSE(ads.isReady(kVideo)) << "a video fetched earlier is not offered";
    run(60.0f);
    EXPECT_FALSE(ads.isReady(kVideo));
    ads.setOffline(false);
    run(1.25f);
    EXPECT_FALSE(ads.isReady(kVideo)) << "loading starts over";
    run(0.25f);
    EXPECT_TRUE(ads.isReady(kVideo));
}

TEST_F(AdServiceTest, ACallbackMayShowAgain) {
    makeReady();
    Outcomes retry;
    ads.show(kVideo, [&](AdResult r) {
        outcomes.got.emplace_back(r, 0.0f);
        ads.show(kVideo, retry.callback());  // nothing loaded yet: fails on the following update
    });
    // The last of these twenty updates runs the callback, which shows again from inside it. The
    // new failure must wait for the following update, so the retry is still empty here.
    run(5.0f);
    ASSERT_EQ(outcomes.got.size(), 1u);
    EXPECT_TRUE(retry.got.empty());
    ads.update(0.0f);
    ASSERT_EQ(retry.got.size(), 1u);
    EXPECT_EQ(retry.got[0].first, AdResult::Failed);
}

// Covers both ways to an outcome without a callback: a finished video and a refused placement.
TEST_F(AdServiceTest, AnAbsentCallbackIsAllowed) {
    makeReady();
    ads.show(kVideo, nullptr);
    run(5.0f);
    EXPECT_FALSE(ads.video().playing);
    ads.show("interstitial", nullptr);
    ads.update(0.0f);
    run(1.5f);
    EXPECT_TRUE(ads.isReady(kVideo));
}

// Not-a-number would stick in the clock once added, and plus infinity would end the video at once;
// both must leave the elapsed time at zero, as must negative times.
TEST_F(AdServiceTest, BadFrameTimesDoNotMoveTheClock) {
    makeReady();
    ads.show(kVideo, outcomes.callback());
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -1.0f, -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::infinity()})
        ads.update(bad);
    EXPECT_FLOAT_EQ(ads.video().elapsed, 0.0f);
    EXPECT_TRUE(outcomes.got.empty());
}

TEST_F(AdServiceTest, InitialiseOnceAndNeverLogTheWholeIdentifier) {
    ads.initialise("4718306", true);
    ads.initialise("1111111", false);
    EXPECT_TRUE(ads.testMode()) << "the second call changes nothing";
    EXPECT_TRUE(log.contains("*****06"));
    EXPECT_TRUE(log.contains("warning: ads: already initialised"));
    // Checks each captured line for both identifiers, since the refused second call logs a warning
    // too.
    for (const auto& l : log.lines) {
        EXPECT_EQ(l.find("4718306"), std::string::npos) << l;
        EXPECT_EQ(l.find("1111111"), std::string::npos) << l;
    }
}

// An empty identifier leaves the service uninitialised, so even 5 s, well past the load time,
// brings no video.
TEST_F(AdServiceTest, NoIdentifierMeansNoAds) {
    ads.initialise("", false);
    EXPECT_FALSE(ads.initialised());
    EXPECT_TRUE(log.contains("warning: ads: no game identifier"));
    run(5.0f);
    EXPECT_FALSE(ads.isReady(kVideo));
}

}  // namespace
}  // namespace dive

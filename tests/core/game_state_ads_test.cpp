/*
 * Checks how the game's service object asks for and shows rewarded videos, with AdService scripted
 * to finish, skip or fail. SetUp loads a scene holding just that service, and the tests wait for
 * readiness where a video has to play. An outcome reaches the listener from a later frame, so each
 * test that shows an ad runs frames before it looks at the result.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/localized_string.hpp"
#include "core_test_support.hpp"

namespace dive::test {
namespace {

constexpr const char* kVideo = "rewardedVideo";

class GameStateAds : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Load(
            R"({ "objects": [ { "name": "GameState", "components": [ { "type": "LocalizedString" } ] } ] })");
        ASSERT_TRUE(LocalizedString::instance);
        service = LocalizedString::instance.get();
    }
    // Tries for up to 640 frames, which is ten seconds of game time, and returns false if the
    // video is still not ready. It asks before stepping, so a video that is ready at once costs no
    // frame.
    bool WaitUntilReady() {
        for (int i = 0; i < 64 * 10; ++i) {
            if (service->IsAdReady(kVideo)) return true;
            Frames(1);
        }
        return false;
    }
    LocalizedString* service = nullptr;
};

TEST_F(GameStateAds, ReadinessIsTheServicesAnswerUnchanged) {
    ASSERT_TRUE(WaitUntilReady());
    EXPECT_TRUE(service->IsAdReady(kVideo));
    EXPECT_EQ(service->IsAdReady(kVideo), AdService::instance().isReady(kVideo));
    EXPECT_FALSE(service->IsAdReady("interstitial"));
    // Placement names match by case, so a capital R already makes another name.
    EXPECT_FALSE(service->IsAdReady("RewardedVideo"));
    AdService::instance().setOffline(true);
    EXPECT_FALSE(service->IsAdReady(kVideo));
}

struct AdCase {
    const char* name;
    std::optional<float> skipAt;  // empty: watched to the end
    bool offline;
    bool expected;
};

class GameStateAdOutcome : public GameStateAds, public ::testing::WithParamInterface<AdCase> {};

TEST_P(GameStateAdOutcome, OnlyAVideoWatchedToTheEndRewards) {
    const AdCase& c = GetParam();
    ASSERT_TRUE(WaitUntilReady());
    AdService::instance().setScript(c.skipAt ? AdScript::skipAt(*c.skipAt) : AdScript::watchToEnd());
    AdService::instance().setOffline(c.offline);

    // A list, not a flag, so that a second call to the listener would show up in its size.
    std::vector<bool> heard;
    service->ShowAd(kVideo, [&heard](bool finished) { heard.push_back(finished); });
    EXPECT_TRUE(heard.empty()) << "the outcome arrives from the frame, never inside ShowAd";
    EXPECT_EQ(log.count("Ad complete"), 0);
    // Eight seconds outlast the video, so the same wait serves the finished, skipped and failed
    // cases and would also catch a late repeat.
    Seconds(8.0f);

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], c.expected);
    EXPECT_EQ(log.count("Ad complete"), 1);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameStateAdOutcome,
                         ::testing::Values(AdCase{"Finished", std::nullopt, false, true},
                                           AdCase{"SkippedHalfWay", 2.5f, false, false},
                                           AdCase{"FailedOffline", std::nullopt, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The log line goes with the call to the listener: with none given, the video still plays to its
// end but "Ad complete" is not logged.
TEST_F(GameStateAds, WithoutAListenerTheOutcomeIsDroppedSilently) {
    ASSERT_TRUE(WaitUntilReady());
    service->ShowAd(kVideo, nullptr);
    EXPECT_TRUE(AdService::instance().video().playing);
    Seconds(8.0f);
    EXPECT_FALSE(AdService::instance().video().playing);
    EXPECT_EQ(log.count("Ad complete"), 0);
}

TEST_F(GameStateAds, ShowAdDoesNotWaitForReadiness) {
    // Asking first is the caller's job; an ad that cannot play reports false at the next frame.
    AdService::instance().setOffline(true);
    // The result starts as true so that reading false proves the listener received it.
    bool called = false, result = true;
    service->ShowAd(kVideo, [&](bool finished) {
        called = true;
        result = finished;
    });
    Frames(1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_EQ(log.count("Ad complete"), 1);
}

}  // namespace
}  // namespace dive::test

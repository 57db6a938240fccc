// The end of the dive's time: three more minutes for a rewarded video, or back to the menu.
#include "dive_fixture.hpp"

#include "core/fader.hpp"
#include "platform/ads/ad_service.hpp"

namespace dive::test {
namespace {

constexpr float kShortDive = 5.0f;

class DiveTimeOut : public DiveTest {
protected:
    void SetUp() override {
        DiveTest::SetUp();
        ThirdPersonSwimmerController::SetDiveTimeOverride(kShortDive);
    }
    static bool TimeOutShowing() { return BoxShows("timeout") || BoxShows("timeoutnoad"); }
    void ReachTimeOut() {
        StartDiving();
        ASSERT_TRUE(RunUntil(TimeOutShowing, kShortDive + 1.0f));
        EXPECT_EQ(Controller()->time, 1.0f);
        EXPECT_EQ(Controller()->timeLeft->text, "00:01");
    }
    static bool RightButtonShown() { return MessageBox::instance->cancel->object().activeFlag(); }
    static bool CloseButtonShown() { return MessageBox::instance->close->object().activeFlag(); }
};

TEST_F(DiveTimeOut, AWatchedVideoGivesExactlyThreeMinutesAndTheClockWaitsWhileItPlays) {
    ReachTimeOut();
    ASSERT_TRUE(BoxShows("timeout"));
    EXPECT_EQ(MessageBox::instance->okText->text, "No");
    EXPECT_EQ(MessageBox::instance->cancelText->text, "Continue");
    EXPECT_TRUE(MessageBox::instance->watchad->activeFlag());
    EXPECT_FALSE(CloseButtonShown());

    TapWhenSettled("Canvas/Dialog/Cancel");
    ThirdPersonSwimmerController* c = Controller();
    EXPECT_TRUE(c->waitingForVideo());
    EXPECT_TRUE(AdService::instance().video().playing);
    // The video lasts longer than the two seconds it is given: the clock holds on them and no time-out comes
    // up behind the video.
    ASSERT_TRUE(RunUntil(
        [&] {
            EXPECT_FALSE(TimeOutShowing());
            return game->logged("Ad complete");
        },
        8.0f));
    EXPECT_FALSE(c->waitingForVideo());
    // The reward arrives at the start of a frame; that frame's clock has ticked once since.
    EXPECT_EQ(c->time, ThirdPersonSwimmerController::kVideoReward - kDiveStep);
    game->seconds(1.0f);
    EXPECT_EQ(c->timeLeft->text, "02:58");
    EXPECT_FALSE(TimeOutShowing());
}

TEST_F(DiveTimeOut, ASkippedVideoGivesNothingAndTheTimeOutComesBackTwoSecondsLater) {
    AdService::instance().setScript(AdScript::skipAt(2.5f));
    ReachTimeOut();
    TapWhenSettled("Canvas/Dialog/Cancel");
    ASSERT_TRUE(RunUntil([&] { return game->logged("Ad complete"); }, 8.0f));
    ThirdPersonSwimmerController* c = Controller();
    EXPECT_EQ(c->time, 2.0f - kDiveStep);
    const double skipped = time::gameSeconds();
    ASSERT_TRUE(RunUntil(TimeOutShowing, 3.0f));
    EXPECT_NEAR(time::gameSeconds() - skipped, 2.0, 2 * kDiveStep);
    // Another video has loaded meanwhile, so it is offered again.
    EXPECT_TRUE(BoxShows("timeout"));
}

TEST_F(DiveTimeOut, WithoutAVideoOnlyTheWayBackIsOfferedAndTheBoxComesBackEverySecond) {
    AdService::instance().setOffline(true);
    ReachTimeOut();
    ASSERT_TRUE(BoxShows("timeoutnoad"));
    EXPECT_EQ(MessageBox::instance->okText->text, "OK");
    EXPECT_FALSE(RightButtonShown());
    EXPECT_FALSE(CloseButtonShown());
    EXPECT_FALSE(MessageBox::instance->watchad->activeFlag());
    // Unanswered, the clock keeps running out: a second later the time-out is set up again.
    game->seconds(0.5f);
    EXPECT_EQ(Controller()->timeLeft->text, "00:00");
    MessageBox::instance->Hide();
    ASSERT_TRUE(RunUntil([] { return BoxShows("timeoutnoad"); }, 0.6f));
    EXPECT_EQ(Controller()->time, 1.0f);
    EXPECT_EQ(Controller()->timeLeft->text, "00:01");

    TapWhenSettled("Canvas/Dialog/Ok");
    EXPECT_TRUE(Fader::instance->fade);
    ASSERT_TRUE(RunUntil([&] { return game->sceneName() == "menu"; }, 1.2f));
}

TEST_F(DiveTimeOut, NoRightAnswerEndsTheDive) {
    ReachTimeOut();
    TapWhenSettled("Canvas/Dialog/Ok");
    EXPECT_TRUE(Fader::instance->fade);
    EXPECT_FALSE(AdService::instance().video().playing);
    ASSERT_TRUE(RunUntil([&] { return game->sceneName() == "menu"; }, 1.2f));
}

}  // namespace
}  // namespace dive::test

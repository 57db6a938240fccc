// The cover shown while a rewarded video plays: above everything, swallowing taps, counting down, skippable once
// the service allows it.
#include <optional>

#include "platform/ads/ad_service.hpp"
#include "platform/ui/ad_overlay.hpp"
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

// Advances a test's own ad service with the game clock, as the app's ad system does for the real one.
class AdTicker : public EngineSystem {
public:
    explicit AdTicker(AdService& s) : service(s) {}
    const char* name() const override { return "test ads"; }
    void animate(float dt) override { service.update(dt); }
    AdService& service;
};

class AdOverlayTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        service.initialise("1234567", true);
        Engine::get().addSystem(std::make_shared<AdTicker>(service));
        SceneObject* canvas = makeCanvas("Hud", 10);
        makeButton(canvas, "Menu", {0, 0}, {1920, 1080}, &clicks);
        SceneObject* stickObj = makeRect(canvas, "Stick", {0, 0}, {300, 300}, {300, 300});
        stick = stickObj->addComponent<Joystick>();
        overlay = createObject("Ads")->addComponent<AdOverlay>();
        overlay->setService(&service);
        frame(12);  // 0.2 s: the video has loaded
        ASSERT_TRUE(service.isReady(kRewardedVideoPlacement));
    }
    void show() {
        service.show(kRewardedVideoPlacement, [this](AdResult r) { result = r; });
    }
    AdService service{AdTimings{0.1f, 3.0f, 1.0f}};
    AdOverlay* overlay = nullptr;
    Joystick* stick = nullptr;
    int clicks = 0;
    std::optional<AdResult> result;
};

TEST_F(AdOverlayTest, TheCoverSwallowsTapsAndLetsGoOfSticks) {
    touchDown(1, {450, 300});
    frame();
    EXPECT_GT(stick->horizontal(), 0.5f);
    EXPECT_FALSE(overlay->showing());

    show();
    frame();
    ASSERT_TRUE(overlay->showing());
    EXPECT_EQ(stick->direction(), (Vec2{0, 0}));  // the finger no longer steers the diver
    EXPECT_TRUE(UiSystem::isPointerOverUi());
    touchUp(1, {450, 300});
    frame();
    click({960, 540});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(result.has_value());

    // Drawn after every canvas, covering the whole window first.
    const auto& q = drawn().quads;
    auto cover = std::find_if(q.begin(), q.end(), [&](const UiQuad& u) { return u.color == overlay->backgroundColor; });
    ASSERT_NE(cover, q.end());
    EXPECT_EQ(cover->min, (Vec2{0, 0}));
    EXPECT_EQ(cover->max, (Vec2{1920, 1080}));
    EXPECT_GT(q.end() - cover, 10);  // the countdown, title and skip texts follow it
}

TEST_F(AdOverlayTest, SkipComesWhenTheServiceAllowsIt) {
    show();
    frame();
    EXPECT_FALSE(overlay->skipAvailable());
    EXPECT_EQ(overlay->skipLabel(), "Skip in 1");
    Rect2 skip = overlay->skipButtonRect();
    EXPECT_GT(skip.min.x, 960.0f);  // top right
    EXPECT_GT(skip.min.y, 540.0f);
    click(skip.center());  // too early: nothing happens
    EXPECT_TRUE(overlay->showing());

    frame(60);  // past the skip point
    ASSERT_TRUE(overlay->skipAvailable());
    EXPECT_EQ(overlay->skipLabel(), "Skip");
    float remaining = service.video().secondsRemaining;
    EXPECT_EQ(overlay->remainingLabel(), "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))));

    // Pressed on the skip button but released away from it: still watching.
    mouseDown(skip.center());
    frame();
    mouseUp({100, 100});
    frame();
    EXPECT_TRUE(overlay->showing());

    click(skip.center());
    frame();
    EXPECT_FALSE(overlay->showing());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, AdResult::Skipped);
    click({960, 540});
    EXPECT_EQ(clicks, 1);  // the game's UI is back
}

TEST_F(AdOverlayTest, AVideoWatchedToTheEndTakesTheCoverAway) {
    show();
    frame(3 * 60 + 5);
    EXPECT_FALSE(overlay->showing());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, AdResult::Finished);
    // An inactive overlay shows nothing even while a video plays.
    frame(12);
    overlay->object().setActive(false);
    show();
    frame();
    EXPECT_FALSE(overlay->showing());
    EXPECT_EQ(showingAdOverlay(), nullptr);
}

TEST_F(AdOverlayTest, WithoutAnOverlayInTheSceneTheDefaultCoverStillShows) {
    destroy(&overlay->object());
    ui->defaultAdCover().setService(&service);
    ui->defaultAdCover().skipText = "Пропустить";
    show();
    frame();
    AdCover* cover = ui->activeAdCover();
    ASSERT_EQ(cover, &ui->defaultAdCover());
    click({960, 540});
    EXPECT_EQ(clicks, 0);
    frame(60);
    EXPECT_EQ(cover->skipLabel(), "Пропустить");
    click(cover->skipButtonRect().center());
    frame();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, AdResult::Skipped);
    EXPECT_EQ(ui->activeAdCover(), nullptr);
}

}  // namespace
}  // namespace dive::test

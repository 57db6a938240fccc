// The in-dive menu, through its panel's buttons in the real site.
#include "dive_fixture.hpp"

#include "core/fader.hpp"
#include "flow/game_ui.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"

namespace dive::test {
namespace {

// Starts each test in the first site with the tutorial answered and the panel shut, and keeps the
// GameUI at hand so its showMenu flag can be compared with what is on screen.
class DiveMenu : public DiveTest {
protected:
    void SetUp() override {
        DiveTest::SetUp();
        // The quality level is static and outlives the scene, so it is reset before the site loads
        // and again after the test.
        QualitySettings::reset();
        StartDiving();
        // Gives the tutorial box time to go away, since Escape does not open the panel while a
        // dialog is up.
        game->seconds(1.0f);
        ui = findObject("GameUI")->getComponent<GameUI>();
        ASSERT_TRUE(ui);
    }
    void TearDown() override {
        DiveTest::TearDown();
        QualitySettings::reset();
    }
    // Relies on the lookup giving null for the panel's path while the panel is shut.
    static bool PanelShown() { return findObject("Canvas/DiveMenu") != nullptr; }
    // The button toggles, so the panel has to be shut beforehand; otherwise this tap closes it and
    // the assertion fails.
    void OpenMenu() {
        game->tapObject("Canvas/MenuButton");
        ASSERT_TRUE(PanelShown());
    }
    void Tap(const char* button) { game->tapObject(std::string("Canvas/DiveMenu/") + button); }
    static bool Playing(const char* path) { return findObject(path)->getComponent<AudioSource>()->isPlaying(); }
    GameUI* ui = nullptr;
};

TEST_F(DiveMenu, TheMenuButtonCloseButtonAndEscapeToggleThePanel) {
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(ui->showMenu);
    game->tapObject("Canvas/MenuButton");
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(ui->showMenu);
    game->tapObject("Canvas/MenuButton");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(ui->showMenu);
    OpenMenu();
    Tap("Close");
    EXPECT_FALSE(PanelShown());
    Press(Key::Escape);
    EXPECT_TRUE(PanelShown());
    Press(Key::Escape);
    EXPECT_FALSE(PanelShown());
}

TEST_F(DiveMenu, EscapeLeavesThePanelShutWhileADialogIsUp) {
    OpenMenu();
    Tap("End");
    // Choosing End shuts the panel by itself, so the Escape below tests whether the key would open
    // it again over the dialog.
    ASSERT_TRUE(RunUntil([] { return BoxShows("enddive"); }, 0.5f));
    Press(Key::Escape);
    EXPECT_FALSE(PanelShown());
    TapWhenSettled("Canvas/Dialog/Cancel");
    game->seconds(1.0f);
    Press(Key::Escape);
    EXPECT_TRUE(PanelShown());
}

TEST_F(DiveMenu, SwitchViewGoesToFirstPersonHidesTheBodyAndBreathes) {
    CameraManager* cams = CameraManager::instance.get();
    OpenMenu();
    Tap("View");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(cams->activeCamera.get(), cams->primaryCamera.get());
    EXPECT_EQ(cams->currentCameraInput, CameraInputType::FirstPersonCamera);
    game->frames(2);
    EXPECT_FALSE(findObject("Diver/Model"));
    EXPECT_TRUE(Playing("Music/breath"));
    EXPECT_FALSE(Controller()->isThirdPersonInput);
    // The controller steers relative to m_Cam, so it has to change along with the view or the
    // diver would swim by the old camera.
    EXPECT_EQ(Controller()->m_Cam.get(), &cams->primaryCamera->object());
    // The new camera has the under-water look from the next frame on.
    EXPECT_EQ(ScaleSwitch::instance->prevCamera.get(), cams->primaryCamera.get());
    EXPECT_EQ(cams->primaryCamera->farClip, 70.0f);
    EXPECT_EQ(cams->primaryCamera->clearMode, ClearMode::SolidColor);
    // The menu button opens the panel again at the first tap.
    OpenMenu();
    EXPECT_TRUE(ui->showMenu);
    Tap("Close");
    // V switches back.
    Press(Key::V);
    game->frames(1);
    EXPECT_EQ(cams->activeCamera.get(), cams->secondaryCamera.get());
    EXPECT_TRUE(findObject("Diver/Model"));
    EXPECT_TRUE(Playing("Music/bg"));
    EXPECT_TRUE(Controller()->isThirdPersonInput);
}

TEST_F(DiveMenu, SoundIsTheStoredSwitchAndStaysOffInTheMenuAfterTheDive) {
    OpenMenu();
    Tap("Sound");
    EXPECT_TRUE(PanelShown()) << "the panel stays open";
    // The flag counts silence: 1 means sound off. It is checked both in memory and in the settings
    // store, because the menu scene has to come up silent too.
    EXPECT_EQ(LocalizedString::instance->soundoff, 1);
    EXPECT_EQ(SettingsStore::instance().get("soundoff"), 1);
    game->frames(2);
    EXPECT_FALSE(Playing("Music/bg"));
    EXPECT_EQ(findObject("Canvas/DiveMenu/Sound/Icon")->getComponent<UiImage>()->sprite, SpriteShape::SpeakerOff);

    Tap("End");
    ASSERT_TRUE(RunUntil([] { return BoxShows("enddive"); }, 0.5f));
    TapWhenSettled("Canvas/Dialog/Ok");
    game->frames(2);
    EXPECT_TRUE(findObject("Canvas/Cover/Loading")->getComponent<TextLabel>()->enabled())
        << "leaving the dive, the cover says the menu is loading";
    ASSERT_TRUE(RunUntil([&] { return game->sceneName() == "menu"; }, 1.5f));
    game->seconds(1.0f);
    EXPECT_EQ(LocalizedString::instance->soundoff, 1);
    EXPECT_FALSE(Playing("Music/menu"));
}

TEST_F(DiveMenu, EndDiveNoGoesOnWithThePanelClosed) {
    OpenMenu();
    Tap("End");
    EXPECT_FALSE(PanelShown());
    ASSERT_TRUE(RunUntil([] { return BoxShows("enddive"); }, 0.5f));
    EXPECT_TRUE(MessageBox::instance->close->object().activeFlag());
    TapWhenSettled("Canvas/Dialog/Cancel");
    EXPECT_TRUE(MessageBox::instance->hide);
    EXPECT_FALSE(Fader::instance->fade);
    // Longer than the second or so that a confirmed end takes to reach the menu, so a scene change
    // started by mistake would show here.
    game->seconds(1.5f);
    EXPECT_EQ(game->sceneName(), "level1");
    EXPECT_FALSE(PanelShown());
    // The assertion inside proves that a single tap opens the panel, so no stale open state was
    // left behind.
    OpenMenu();
}

TEST_F(DiveMenu, QualityChangesBehindTheFadeAndTheWaterFollows) {
    // The wait for level 0 below proves a change only if the level starts somewhere else.
    ASSERT_EQ(QualitySettings::getQualityLevel(), 1);
    OpenMenu();
    Tap("Quality");
    EXPECT_FALSE(PanelShown());
    ASSERT_TRUE(RunUntil([] { return BoxShows("choosequality"); }, 0.5f));
    EXPECT_EQ(MessageBox::instance->okText->text, "Low");
    EXPECT_EQ(MessageBox::instance->cancelText->text, "High");
    TapWhenSettled("Canvas/Dialog/Ok");
    EXPECT_TRUE(Fader::instance->fade);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1) << "nothing changes before the screen is covered";
    // RunUntil tests its condition before each frame and stops as soon as it holds, so the checks
    // that follow see the very frame of the change, while the cover is still opaque.
    ASSERT_TRUE(RunUntil([] { return QualitySettings::getQualityLevel() == 0; }, 1.1f));
    EXPECT_EQ(Fader::instance->cg->alpha(), 1.0f) << "the change happens behind a covered screen";
    EXPECT_FALSE(findObject("Canvas/Cover/Loading")->getComponent<TextLabel>()->enabled())
        << "the cover says nothing of loading: no scene is loaded";
    // The fade is already released in that same frame; the cover then needs about a second to
    // clear, hence the wait further down.
    EXPECT_FALSE(Fader::instance->fade);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(ui->showMenu);
    // The camera and the fog take up the new level a frame after it changes.
    game->frames(1);
    EXPECT_EQ(CameraManager::instance->activeCamera->farClip, 50.0f);
    EXPECT_EQ(RenderSettings::get().fogDensity, 0.05f);
    game->seconds(1.1f);
    EXPECT_EQ(Fader::instance->cg->alpha(), 0.0f);
    // A view switch on the low level keeps the low level's view distance.
    Press(Key::V);
    game->frames(1);
    EXPECT_EQ(CameraManager::instance->activeCamera->farClip, 50.0f);
}

TEST_F(DiveMenu, HighIsTheLastDefinedLevel) {
    // The High button has to pick the last index, whatever the count: two levels give 1, three
    // give 2. A fixed index of 1 would pass the first row and fail the second.
    struct Case {
        std::vector<std::string> levels;
        int high;
    } cases[] = {{{"Low", "High"}, 1}, {{"Low", "Medium", "High"}, 2}};
    for (const Case& c : cases) {
        QualitySettings::configure(c.levels, 0);
        OpenMenu();
        Tap("Quality");
        ASSERT_TRUE(RunUntil([] { return BoxShows("choosequality"); }, 0.5f));
        TapWhenSettled("Canvas/Dialog/Cancel");
        ASSERT_TRUE(RunUntil([&] { return QualitySettings::getQualityLevel() == c.high; }, 1.1f)) << c.high;
        game->frames(1);
        // The top level has the long view, however many levels the build has.
        EXPECT_EQ(CameraManager::instance->activeCamera->farClip, 70.0f) << c.high;
        EXPECT_EQ(RenderSettings::get().fogDensity, 0.03f) << c.high;
        // Lets the cover clear before the next round taps the menu button.
        game->seconds(1.1f);
    }
}

TEST_F(DiveMenu, ClosingTheQualityDialogChangesNothing) {
    OpenMenu();
    Tap("Quality");
    ASSERT_TRUE(RunUntil([] { return BoxShows("choosequality"); }, 0.5f));
    // Close is a third answer beside Low and High, so it must not be taken for the cancel button,
    // which here means High.
    TapWhenSettled("Canvas/Dialog/Close");
    EXPECT_FALSE(Fader::instance->fade);
    // Outlasts the 1.1 s that the other tests allow for a quality change, so a delayed one would
    // be caught.
    game->seconds(1.2f);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(ui->showMenu);
    EXPECT_EQ(Fader::instance->cg->alpha(), 0.0f);
}

}  // namespace
}  // namespace dive::test

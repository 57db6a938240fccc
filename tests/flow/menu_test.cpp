/*
 * Plays the main menu from start to finish through GameHarness: each test loads "menu", taps
 * objects by their scene path and advances game time by frames or seconds. Outcomes are read from
 * the settings store, the log, the current scene name and shared instances such as MessageBox and
 * LocalizedString. Saved state has to be in place before the menu loads, so tests that need a dive
 * history write it and restart first. Site and sound buttons are tapped after kButtonsSettle.
 */
#include <gtest/gtest.h>

#include "core/animated_button.hpp"
#include "core/fader.hpp"
#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "core/music_manager.hpp"
#include "flow/menu.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/device/device.hpp"
#include "platform/storage/active_build_settings.hpp"
#include "platform/storage/settings_store.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/ui_image.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

// The site buttons wait their delays and slide in; taps go to them once they rest.
constexpr float kButtonsSettle = 3.0f;

// The text is compared with the localized "rateapp" string, so another message in the same box
// does not count as the prompt. The null checks come first, so this may be asked when there is no
// box.
bool PromptShowing() {
    MessageBox* box = MessageBox::instance.get();
    return box && !box->hide && box->text && box->text->text == LocalizedString::instance->Localize("rateapp", false);
}

// Saving must come before the restart: the new run then starts from these two values and not from
// what the previous run held in memory.
void Seed(GameHarness& g, int levelsplayed, int apprated) {
    auto& s = SettingsStore::instance();
    s.set("levelsplayed", levelsplayed);
    s.set("apprated", apprated);
    s.save();
    g.restart();
}

TEST(MainMenu, FirstDiveSlidesEverythingOutCountsItFadesAndLoadsTheSiteASecondLater) {
    GameHarness g;
    g.load("menu");
    g.seconds(kButtonsSettle);
    EXPECT_FALSE(PromptShowing());
    EXPECT_FALSE(findObject("Canvas/DivesLeft"));
    ASSERT_TRUE(MusicManager::manager);
    EXPECT_TRUE(findObject("Music/menu")->getComponent<AudioSource>()->isPlaying());

    // Waiting for the log line and not for a fixed time keeps the slide's length out of the test;
    // 240 frames is only the limit after which the assertion below fails.
    g.tapObject("Canvas/Sites/Site1");
    // The tapped button slides out first; its activation starts the dive.
    for (int i = 0; i < 240 && !g.logged("Load level: level1"); ++i) g.frames(1);
    ASSERT_TRUE(g.logged("Load level: level1"));
    EXPECT_EQ(SettingsStore::instance().get("levelsplayed"), 1);
    EXPECT_TRUE(Fader::instance->fade);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(findObject("Canvas/Sites/Site" + std::to_string(i))->getComponent<AnimatedButton>()->hide);
    // The two waits bracket the delay counted from the log line: still the menu at 0.9 s, the site
    // at 0.9 + 0.2 = 1.1 s.
    g.seconds(0.9f);
    EXPECT_EQ(g.sceneName(), "menu");
    g.seconds(0.2f);
    EXPECT_EQ(g.sceneName(), "level1");
}

TEST(MainMenu, LaterDivesKeepTheButtonsUnderTheFadeAndTheThirdSiteIsLevelFive) {
    GameHarness g;
    Seed(g, 1, 1);  // rated already: no prompt in the way
    g.load("menu");
    g.seconds(kButtonsSettle);
    // Every site opens, so after a dive no button may look locked.
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(findObject("Canvas/Sites/Site" + std::to_string(i) + "/Padlock"));
    g.tapObject("Canvas/Sites/Site3");
    // Button and level numbers differ: the third button logs level5, so a wait for "level3" would
    // run through all 240 frames.
    for (int i = 0; i < 240 && !g.logged("Load level: level5"); ++i) g.frames(1);
    ASSERT_TRUE(g.logged("Load level: level5"));
    EXPECT_EQ(SettingsStore::instance().get("levelsplayed"), 2);
    EXPECT_FALSE(findObject("Canvas/Sites/Site1")->getComponent<AnimatedButton>()->hide);
    g.seconds(1.1f);
    EXPECT_EQ(g.sceneName(), "level5");
}

TEST(MainMenu, RatingPromptFollowsTheAnswerOverManyVisits) {
    // Fresh: no prompt before the first dive; after it, prompt on every visit until answered.
    struct Case {
        // For apprated, 0 is no answer, 1 is what OK stores and -1 is what Later sets.
        int levelsplayed, apprated;
        bool prompt;
    };
    // With -1 the prompt returns on each fourth dive: 4, 8 and 12 show it, while 6 and 13 do not.
    // With 0 one dive is enough, and with 1 even 8 dives bring nothing.
    const Case cases[] = {{0, 0, false}, {1, 0, true},   {2, 0, true},   {5, 0, true},  {1, 1, false},
                          {8, 1, false}, {1, -1, false}, {2, -1, false}, {3, -1, false}, {4, -1, true},
                          {6, -1, false}, {8, -1, true}, {12, -1, true}, {13, -1, false}};
    GameHarness g;
    for (const Case& c : cases) {
        Seed(g, c.levelsplayed, c.apprated);
        g.load("menu");
        g.frames(3);
        EXPECT_EQ(PromptShowing(), c.prompt) << "levelsplayed " << c.levelsplayed << ", apprated " << c.apprated;
    }
}

TEST(MainMenu, RatingAnswersOkLaterAndClose) {
    GameHarness g;
    // OK: the store page opens and the answer is saved.
    Seed(g, 1, 0);
    g.load("menu");
    g.seconds(1.0f);
    ASSERT_TRUE(PromptShowing());
    g.tapObject("Canvas/Dialog/Ok");
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>{activeBuildSettings().storeUrl});
    EXPECT_EQ(LocalizedString::instance->apprated, 1);
    EXPECT_EQ(SettingsStore::instance().get("apprated"), 1);

    // Later: remembered in memory only, and no prompt on this visit's next frames.
    Seed(g, 1, 0);
    g.load("menu");
    g.seconds(1.0f);
    g.tapObject("Canvas/Dialog/Cancel");
    EXPECT_EQ(LocalizedString::instance->apprated, -1);
    EXPECT_EQ(SettingsStore::instance().get("apprated"), 0);
    // The OK part above opened a page, so an empty list also shows that its entry did not carry
    // over into this run.
    EXPECT_TRUE(Device::openedUrls().empty());

    // Close: no answer; the next visit asks again.
    Seed(g, 1, 0);
    g.load("menu");
    g.seconds(1.0f);
    g.tapObject("Canvas/Dialog/Close");
    EXPECT_EQ(LocalizedString::instance->apprated, 0);
    // Loaded again without Seed, so the same run goes on and the prompt depends on what Close left
    // in memory.
    g.load("menu");
    g.frames(3);
    EXPECT_TRUE(PromptShowing());
}

TEST(MainMenu, SoundButtonTogglesMusicAndIconAndTheChoiceSurvivesARestart) {
    GameHarness g;
    g.load("menu");
    g.seconds(kButtonsSettle);
    auto* music = findObject("Music/menu")->getComponent<AudioSource>();
    auto* icon = findObject("Canvas/SoundButton/Icon")->getComponent<UiImage>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(icon->color.a, 1.0f);
    g.tapObject("Canvas/SoundButton");
    g.frames(2);
    EXPECT_EQ(SettingsStore::instance().get("soundoff"), 1);
    EXPECT_FLOAT_EQ(icon->color.a, 0.5f);
    EXPECT_FALSE(music->isPlaying());

    // The menu is loaded anew after this, so music and icon are looked up again below; the
    // pointers taken above belong to the earlier scene.
    g.restart();
    g.load("menu");
    g.frames(3);
    EXPECT_EQ(LocalizedString::instance->soundoff, 1);
    EXPECT_FALSE(findObject("Music/menu")->getComponent<AudioSource>()->isPlaying());
    EXPECT_FLOAT_EQ(findObject("Canvas/SoundButton/Icon")->getComponent<UiImage>()->color.a, 0.5f);
    g.seconds(kButtonsSettle);
    g.tapObject("Canvas/SoundButton");
    g.frames(2);
    EXPECT_EQ(SettingsStore::instance().get("soundoff"), 0);
    EXPECT_TRUE(findObject("Music/menu")->getComponent<AudioSource>()->isPlaying());
}

TEST(MainMenu, QuitButtonQuitsAndEveryButtonLeadsToARealScene) {
    GameHarness g;
    g.load("menu");
    g.seconds(kButtonsSettle);
    g.tapObject("Canvas/QuitButton");
    EXPECT_TRUE(Device::quitRequested());
    // Scenes are loaded by name here, which shows that each one exists and stays current after two
    // frames; the way from tap to scene is followed above for Site1 and Site3.
    for (const char* site : {"level1", "level2", "level4", "level5"}) {
        g.load(site);
        g.frames(2);
        EXPECT_EQ(g.sceneName(), site);
    }
}

}  // namespace
}  // namespace dive::test

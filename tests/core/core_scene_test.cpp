// The shared services together, from the scene file on disk, with the game's own synthesized sounds.
#include <gtest/gtest.h>

#include "content/sounds/game_sounds.hpp"
#include "core/animated_button.hpp"
#include "core/audio_manager.hpp"
#include "core/audio_source_list.hpp"
#include "core/canvas_fader.hpp"
#include "core/fader.hpp"
#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "core/music_manager.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text_label.hpp"
#include "sound_test_support.hpp"
#include "ui_test_support.hpp"

namespace dive::test {
namespace {

// Loads the core_test scene afresh for each test, with the synthesized clips in the sound library.
class CoreScene : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sound = std::make_unique<TestSound>();
        // The clips are in place before the scene loads, so its sound objects can refer to them by
        // name.
        loadGameSounds(sound->service.library());
        SceneLoader::install();
        ASSERT_TRUE(Engine::get().loadSceneNow("core_test")) << SceneLoader::lastError();
    }
    void TearDown() override {
        UiTest::TearDown();
        sound.reset();
    }
    // The path must lead to an object with a TextLabel, since neither lookup is checked.
    static std::string Text(const char* path) { return findObject(path)->getComponent<TextLabel>()->text; }
    std::unique_ptr<TestSound> sound;
};

TEST_F(CoreScene, EveryServiceIsWiredFromTheSceneFile) {
    ASSERT_TRUE(LocalizedString::instance);
    ASSERT_TRUE(AudioManager::manager);
    ASSERT_TRUE(MusicManager::manager);
    ASSERT_TRUE(MessageBox::instance);
    ASSERT_TRUE(Fader::instance);
    // These counts mirror the scene file, so adding or removing a sound there means changing them
    // here.
    EXPECT_EQ(AudioManager::manager->_audioSources.size(), 5u);
    EXPECT_EQ(MusicManager::manager->_audioSources.size(), 4u);
    for (const auto& s : AudioManager::manager->_audioSources)
        EXPECT_TRUE(sound->service.library().contains(SoundName(s))) << SoundName(s);
    for (const auto& s : MusicManager::manager->_audioSources)
        EXPECT_TRUE(sound->service.library().contains(SoundName(s))) << SoundName(s);
    // One frame has to pass before the editor-only object is gone and the labels are read in their
    // translated form.
    Frames(1);
    EXPECT_FALSE(findObject("Editor note"));
    EXPECT_EQ(Text("Canvas/Title"), "Tap to start");
    EXPECT_EQ(Text("Canvas/Site1/Label"), "Donator, France");
    EXPECT_EQ(Text("Canvas/Site2/Label"), "Galapagos, Equador");
    EXPECT_EQ(Text("Canvas/Controls/Hint"), "Loading");
    EXPECT_FALSE(MessageBox::instance->object().activeFlag());
    Seconds(1.5f);
    // After about a second and a half the opening fade has to be over, leaving the fader fully
    // transparent.
    EXPECT_EQ(Fader::instance->cg->alpha(), 0.0f);
    // The streamed message is evaluated only on failure, when there is a first warning to read.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

TEST_F(CoreScene, TheMenuMusicIsHeardAndTheSwitchSilencesIt) {
    Frames(1);
    MusicManager::PlayMusic("menu");
    Seconds(1.0f);
    EXPECT_GT(sound->mixer().level().rms, 0.0f);
    LocalizedString::instance->soundoff = 1;
    // A few frames give the switch time to reach the mixer. The count below shows that playback
    // stops and is not merely turned down.
    Frames(3);
    EXPECT_EQ(sound->mixer().level().rms, 0.0f);
    EXPECT_EQ(sound->mixer().playingCount(), 0);
    LocalizedString::instance->soundoff = 0;
    // The music has to come back by itself, without another call to PlayMusic.
    Seconds(0.5f);
    EXPECT_GT(sound->mixer().level().rms, 0.0f);
}

TEST_F(CoreScene, ATappedSiteButtonClicksLeavesAndComesBack) {
    // Long enough for the button to slide in; a tap before that could miss it.
    Seconds(2.5f);
    SceneObject* site = findObject("Canvas/Site1");
    auto* button = site->getComponent<AnimatedButton>();
    EXPECT_NEAR(button->btn->anchoredPosition.x, button->pos.x, 0.5f);
    sound->takeEvents();
    Tap(*site);
    // The record was emptied just before the tap, so the click has to be the first event.
    EXPECT_EQ(sound->takeEvents().front(), "started button");
    EXPECT_TRUE(button->hide);
    // Its action here is its own Show, so it slides back on its own.
    Seconds(1.5f);
    // Both flags being clear shows that the action ran and that Show then reset the button, all
    // within these 1.5 seconds.
    EXPECT_TRUE(button->activated == false && button->hide == false);
    Seconds(2.0f);
    EXPECT_NEAR(button->btn->anchoredPosition.x, button->pos.x, 0.5f);
}

TEST_F(CoreScene, TheDialogSlidesInAndItsButtonsAnswer) {
    Seconds(1.0f);
    MessageBox& box = *MessageBox::instance;
    bool yes = false, no = false;
    // The first callback belongs to the confirming button and the second to the cancelling one.
    // The last is null, and the dialog then offers no Close object.
    box.Show(
        "enddiveyes", "enddiveno", "enddive", [&] { yes = true; }, [&] { no = true; }, nullptr);
    // The dialog needs this time to slide into place before its button can be tapped where it is
    // drawn.
    Seconds(2.0f);
    EXPECT_EQ(Text("Canvas/Dialog/Text"), "Do you want to finish this dive?");
    EXPECT_FALSE(findObject("Canvas/Dialog/Close"));
    EXPECT_FALSE(findObject("Canvas/Dialog/Cancel/AdIcon"));
    Tap(*findObject("Canvas/Dialog/Cancel"));
    // Checking both flags shows that Cancel ran its own callback and left the other alone.
    EXPECT_TRUE(no);
    EXPECT_FALSE(yes);
}

}  // namespace
}  // namespace dive::test

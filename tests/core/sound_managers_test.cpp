/*
 * Checks how effects and music answer to requests by name, to the sound switch, to removed sources
 * and to scene changes. A test loads a scene whose source objects carry the names of their clips,
 * asks for sounds through the static Sfx and PlayMusic calls, steps frames and compares the
 * strings that takeEvents builds from the recording null backend. takeEvents also empties the
 * record, so a check sees only what happened since the previous call. Requests act on the manager
 * instances the loaded scene registers, which is why a scene load comes before the first request.
 */
#include <gtest/gtest.h>

#include "core/audio_manager.hpp"
#include "core/audio_source_list.hpp"
#include "core/localized_string.hpp"
#include "core/music_manager.hpp"
#include "core_test_support.hpp"
#include "platform/scene/world.hpp"
#include "sound_test_support.hpp"

namespace dive::test {
namespace {

using Events = std::vector<std::string>;

// The order of the children gives the expected lists and track indexes: menu is 0, bg 1, breath 2
// and wind 3. The music objects loop and the effects do not, so an effect can end by itself while
// a track goes on until something stops it.
const std::string kSoundScene = R"({ "objects": [
    { "name": "GameState", "components": [ { "type": "LocalizedString" } ] },
    { "name": "Sounds", "components": [ { "type": "AudioManager" } ], "children": [ )" +
                                SoundObject("button") + "," + SoundObject("diving") + "," +
                                SoundObject("treasure") + R"(, { "name": "Bubbles", "children": [ )" +
                                SoundObject("bubble0") + "," + SoundObject("bubble1") + R"( ] },
        { "name": "spare", "active": false, "components": [ { "type": "AudioSource", "fields": { "clip": "spare" } } ] }
    ] },
    { "name": "Music", "components": [ { "type": "MusicManager" } ], "children": [ )" +
                                SoundObject("menu", true) + "," + SoundObject("bg", true) + "," +
                                SoundObject("breath", true) + "," + SoundObject("wind", true) + R"( ] }
] })";

class SoundManagers : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        sound = std::make_unique<TestSound>();
        // Half a second for effects and two seconds for music: waits in the tests are chosen
        // against these lengths, such as one second to outlast an effect.
        sound->addEffects(0.5f);
        sound->addMusic(2.0f);
        // addEffects leaves this clip out, so it is added here; silence after asking for it then
        // comes from the manager's list and not from a missing clip.
        sound->service.library().add(TestClip("spare", 0.5f));
    }
    void TearDown() override {
        CoreTest::TearDown();
        // TestSound holds only a reference to the audio service, so destroying it after the base
        // teardown touches nothing in the engine.
        sound.reset();
    }
    void LoadSounds(const std::string& scene = "menu") {
        Load(kSoundScene, scene);
        ASSERT_TRUE(AudioManager::manager);
        ASSERT_TRUE(MusicManager::manager);
        ASSERT_TRUE(LocalizedString::instance);
    }
    // Writes the live field of the scene's LocalizedString, so the scene must be loaded first;
    // stored settings are not written here.
    static void SoundOff(bool off) { LocalizedString::instance->soundoff = off ? 1 : 0; }
    std::unique_ptr<TestSound> sound;
};

TEST_F(SoundManagers, CollectActiveSourcesInHierarchyOrderOnce) {
    LoadSounds();
    std::vector<std::string> effects, music;
    for (const auto& s : AudioManager::manager->_audioSources) effects.push_back(std::string(SoundName(s)));
    for (const auto& s : MusicManager::manager->_audioSources) music.push_back(std::string(SoundName(s)));
    // "Bubbles" only groups sources; "spare" was inactive at creation and is never found.
    EXPECT_EQ(effects, (Events{"button", "diving", "treasure", "bubble0", "bubble1"}));
    EXPECT_EQ(music, (Events{"menu", "bg", "breath", "wind"}));
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, -1);

    findObject("Sounds")->find("spare")->setActive(true);
    AudioManager::Sfx("spare");
    EXPECT_TRUE(sound->takeEvents().empty()) << "the list is collected once, at creation";
}

TEST_F(SoundManagers, AnEffectAskedForAgainIsCutAndRestartedWhileOthersOverlap) {
    LoadSounds();
    Frames(1);
    AudioManager::Sfx("button");
    Frames(5);
    AudioManager::Sfx("button");
    // The second event is a stop and not an end, so the clip was still running when the repeated
    // request cut it.
    EXPECT_EQ(sound->takeEvents(), (Events{"started button", "stopped button", "started button"}));
    AudioManager::Sfx("bubble1");
    AudioManager::Sfx("treasure");
    EXPECT_EQ(sound->takeEvents(), (Events{"started bubble1", "started treasure"}));
    EXPECT_EQ(sound->mixer().playingCount(), 3);
}

TEST_F(SoundManagers, UnknownNamesAreIgnoredSilently) {
    LoadSounds();
    // Wrong case, an index past the last bubble, a bare prefix, the grouping object, an inactive
    // source, no name, and the manager's own object.
    for (const char* name : {"Button", "bubble2", "bubble", "Bubbles", "spare", "", "Sounds"})
        AudioManager::Sfx(name);
    for (const char* name : {"Menu", "silence", "", "Music"}) MusicManager::PlayMusic(name);
    Frames(2);
    EXPECT_TRUE(sound->takeEvents().empty());
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, -1);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

TEST_F(SoundManagers, ASourceRemovedAfterCollectionIsSkipped) {
    LoadSounds();
    Frames(1);
    MusicManager::PlayMusic("menu");
    destroy(findObject("Music/bg"));
    destroy(findObject("Sounds/diving"));
    Frames(1);
    sound->takeEvents();
    // The empty name is tried too: a removed entry must not pass for a nameless match.
    for (const char* name : {"bg", ""}) MusicManager::PlayMusic(name);
    for (const char* name : {"diving", ""}) AudioManager::Sfx(name);
    Frames(2);
    EXPECT_TRUE(sound->takeEvents().empty()) << "the menu music goes on untouched";
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, 0);
}

TEST_F(SoundManagers, SoundOffHoldsBackNewEffectsButLetsPlayingOnesFinish) {
    LoadSounds();
    Frames(1);
    AudioManager::Sfx("treasure");
    SoundOff(true);
    AudioManager::Sfx("button");
    // With sound on, this second request would cut and restart the clip; held back, it must not
    // stop it either.
    AudioManager::Sfx("treasure");
    EXPECT_EQ(sound->takeEvents(), (Events{"started treasure"}));
    Seconds(1.0f);
    EXPECT_EQ(sound->takeEvents(), (Events{"ended treasure"})) << "it plays to its end, not cut";
    SoundOff(false);
    Frames(2);
    EXPECT_TRUE(sound->takeEvents().empty()) << "a held-back effect is not played later";
}

TEST_F(SoundManagers, TheCurrentTrackIsNotRestartedAndAnotherReplacesIt) {
    LoadSounds();
    Frames(1);
    MusicManager::PlayMusic("menu");
    Frames(10);
    // Unlike an effect, a track asked for again while it is current yields no stop and no second
    // start.
    MusicManager::PlayMusic("menu");
    Frames(10);
    EXPECT_EQ(sound->takeEvents(), (Events{"started menu"}));
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, 0);

    MusicManager::PlayMusic("breath");
    EXPECT_EQ(sound->takeEvents(), (Events{"stopped menu", "started breath"}));
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, 2);
    MusicManager::PlayMusic("nothing by that name");
    EXPECT_TRUE(sound->takeEvents().empty());
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, 2);

    // Tracks loop: a two-second track is still there after five.
    Seconds(5.0f);
    EXPECT_TRUE(sound->takeEvents().empty());
    // Test clips are a constant 0.25, so a level above 0.1 means the track is really being mixed.
    EXPECT_GT(sound->mixer().level().rms, 0.1f);
}

TEST_F(SoundManagers, MusicFollowsTheSoundSwitchAndStartsOverWhenItComesBack) {
    LoadSounds();
    Frames(1);
    MusicManager::PlayMusic("menu");
    Seconds(0.5f);
    EXPECT_GT(sound->mixer().level().rms, 0.1f) << "music is heard while it plays";
    sound->takeEvents();

    SoundOff(true);
    Frames(1);
    EXPECT_EQ(sound->takeEvents(), (Events{"stopped menu"})) << "all music stops on the next frame";
    Frames(2);
    EXPECT_EQ(sound->mixer().level().rms, 0.0f);
    EXPECT_EQ(sound->mixer().level().peak, 0.0f);

    SoundOff(false);
    Frames(1);
    // No new PlayMusic call was made: the remembered index alone brings the track back.
    EXPECT_EQ(sound->takeEvents(), (Events{"started menu"}));
    Frames(1);  // the output mixes at the start of each frame
    EXPECT_GT(sound->mixer().level().rms, 0.1f);
}

TEST_F(SoundManagers, ATrackChosenWhileSoundIsOffStartsWhenSoundComesOn) {
    LoadSounds();
    Frames(1);
    SoundOff(true);
    Frames(1);
    MusicManager::PlayMusic("bg");
    Frames(3);
    EXPECT_TRUE(sound->takeEvents().empty()) << "nothing is heard";
    EXPECT_EQ(sound->mixer().level().peak, 0.0f);
    EXPECT_EQ(MusicManager::manager->playingTrackIndex, 1) << "but the choice is kept";

    SoundOff(false);
    Frames(1);
    EXPECT_EQ(sound->takeEvents(), (Events{"started bg"}));
}

TEST_F(SoundManagers, TheFirstFrameOnlySamplesTheSwitch) {
    // A player who left sound off last time: nothing starts or stops just because the player woke up.
    SettingsStore::instance().set("soundoff", 1);
    LoadSounds();
    MusicManager& music = *MusicManager::manager;
    EXPECT_FALSE(music.musicInit);
    Frames(1);
    EXPECT_TRUE(music.musicInit);
    // musicState holds the sampled switch, with false for sound off.
    EXPECT_FALSE(music.musicState);
    MusicManager::PlayMusic("menu");
    Frames(2);
    EXPECT_TRUE(sound->takeEvents().empty());
    SoundOff(false);
    Frames(1);
    EXPECT_EQ(sound->takeEvents(), (Events{"started menu"}));
}

TEST_F(SoundManagers, CopiesThatComeBackWithTheirSceneDestroyThemselves) {
    LoadSounds("menu");
    Frames(1);
    AudioManager* effects = AudioManager::manager.get();
    MusicManager* music = MusicManager::manager.get();
    EXPECT_TRUE(effects->object().survivesLoads());
    EXPECT_TRUE(music->object().survivesLoads());
    MusicManager::PlayMusic("menu");
    sound->takeEvents();

    Load(R"({ "objects": [ { "name": "Boat" } ] })", "level1");
    Frames(3);
    EXPECT_TRUE(sound->takeEvents().empty()) << "music goes on across the scene change";
    LoadSounds("menu");
    Frames(3);
    EXPECT_EQ(AudioManager::manager.get(), effects);
    EXPECT_EQ(MusicManager::manager.get(), music);
    EXPECT_EQ(allComponentsOfType<AudioManager>().size(), 1u);
    EXPECT_EQ(allComponentsOfType<MusicManager>().size(), 1u);
    // One button and one menu belong to the survivors; copies left behind would raise the sum to
    // 4.
    int soundObjects = 0;
    for (const auto& o : World::get().objects()) soundObjects += o->name() == "button" || o->name() == "menu";
    EXPECT_EQ(soundObjects, 2) << "the copies went with their children";
    EXPECT_EQ(music->playingTrackIndex, 0);
    EXPECT_TRUE(sound->takeEvents().empty()) << "the copy neither stopped nor restarted the track";

    AudioManager::Sfx("diving");
    EXPECT_EQ(sound->takeEvents(), (Events{"started diving"}));
}

TEST_F(SoundManagers, WithoutTheGameStateServiceSoundCountsAsOn) {
    // LoadSounds cannot be used here, as it asserts that a LocalizedString instance exists.
    Load(R"({ "objects": [
        { "name": "Sounds", "components": [ { "type": "AudioManager" } ], "children": [ )" +
         SoundObject("button") +
         R"( ] },
        { "name": "Music", "components": [ { "type": "MusicManager" } ], "children": [ )" +
         SoundObject("menu", true) + R"( ] } ] })");
    Frames(1);
    AudioManager::Sfx("button");
    MusicManager::PlayMusic("menu");
    Frames(2);
    EXPECT_EQ(sound->takeEvents(), (Events{"started button", "started menu"}));
}

}  // namespace
}  // namespace dive::test

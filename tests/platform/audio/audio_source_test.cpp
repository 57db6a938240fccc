// Sound sources in a running scene, with the headless audio output recording what they do.
#include "platform/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "audio_test_clips.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

using Kind = VoiceEvent::Kind;

// Each test gets a fresh engine with null audio output and two clips: a 0.1 s button and a 1 s
// menu tune. Load() builds the scene, Frames() moves game time on in 0.02 s steps, and the tests
// then read the mixer's state, the backend's events and the collected warnings. out and mixer
// point into the installed service, so they must not be used after the engine reset in TearDown.
class AudioSourceScene : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        oldSink_ = setLogSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Warning) warnings.emplace_back(t);
        });
        setLogQuiet(true);
        AudioService& audio = installAudioSystem(AudioOutput::Null).service();
        audio.library().add(testclips::Constant(0.5f, 4800, "button"));  // 0.1 s
        audio.library().add(testclips::Constant(0.25f, 48000, "menu"));
        out = &static_cast<NullAudioBackend&>(audio.backend());
        mixer = &audio.mixer();
    }
    void TearDown() override {
        Engine::get().reset();
        setLogQuiet(false);
        // The sink captures this, so the old one has to be back before the fixture is destroyed.
        setLogSink(oldSink_);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(0.02f);
    }
    static AudioSource* Source(const char* path) { return World::get().find(path)->getComponent<AudioSource>(); }
    // fields is pasted into the button's JSON right after its clip, so it must start with a comma.
    // A repeated key such as a second clip takes the place of the first.
    void Load(const std::string& fields = "") {
        SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Sounds", "children": [
            {"name": "button", "components": [{"type": "AudioSource", "fields": {"clip": "button")" + fields + R"(}}]},
            {"name": "menu", "components": [{"type": "AudioSource", "fields":
                {"clip": "menu", "loop": true, "volume": 0.5, "playOnStart": true}}]}]}]})",
                                       "sounds.json", "sounds");
    }

    NullAudioBackend* out = nullptr;
    AudioMixer* mixer = nullptr;
    std::vector<std::string> warnings;
    LogSink oldSink_;
};

TEST_F(AudioSourceScene, PlaysFromTheSceneSettingsAndStartsOnStartWhenAsked) {
    Load();
    AudioSource* menu = Source("Sounds/menu");
    // Loading alone starts nothing; playOnStart takes effect in the first frame.
    EXPECT_FALSE(menu->isPlaying());
    Frames(1);
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_FALSE(Source("Sounds/button")->isPlaying());
    Frames(1);
    EXPECT_FLOAT_EQ(mixer->level().peak, 0.125f);  // the clip's 0.25 at the scene's volume 0.5
    Frames(100);                                     // two seconds: the one-second clip loops
    EXPECT_TRUE(menu->isPlaying());
    // The tune has wrapped by now, but a wrap is no event, so its start is the sole entry.
    ASSERT_EQ(out->events().size(), 1u);
    EXPECT_EQ(out->events()[0].clip, "menu");
}

TEST_F(AudioSourceScene, PlayRestartsFromTheTopAndStopStops) {
    Load();
    AudioSource* button = Source("Sounds/button");
    Frames(1);
    // Drops the menu's start, so that the list below holds just the button's events.
    out->clearEvents();
    button->play();
    Frames(2);
    // The first two frames used 0.04 s, so without this restart the four frames below would reach
    // 0.12 s, past the clip's end.
    button->play();  // cut and started again
    EXPECT_TRUE(button->isPlaying());
    Frames(4);  // 0.08 s into the 0.1 s clip: still going, so it did restart
    EXPECT_TRUE(button->isPlaying());
    Frames(2);
    EXPECT_FALSE(button->isPlaying());
    std::vector<Kind> kinds;
    for (const AudioEvent& e : out->events()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Started, Kind::Stopped, Kind::Started, Kind::Ended}));
    // Exact to well within a frame of audio (frame times are single-precision steps).
    EXPECT_NEAR(out->events()[3].time - out->events()[2].time, 0.1, 1e-6);

    AudioSource* menu = Source("Sounds/menu");
    menu->stop();
    EXPECT_FALSE(menu->isPlaying());
    // The first frame may still hold the fade-out; the level read afterwards is the last block's.
    Frames(2);
    EXPECT_EQ(mixer->level().peak, 0.0f);
}

TEST_F(AudioSourceScene, DestroyingTheObjectStopsItsSound) {
    Load();
    Frames(1);
    ASSERT_EQ(mixer->playingCount(), 1);
    destroy(World::get().find("Sounds/menu"));
    // The frame gives destroy() time to take effect before the count is read.
    Frames(1);
    EXPECT_EQ(mixer->playingCount(), 0);
    EXPECT_EQ(out->events().back().kind, Kind::Stopped);
}

TEST_F(AudioSourceScene, UnknownClipIsReportedOnceAndStaysSilent) {
    Load(R"(, "clip": "buton")");
    AudioSource* button = Source("Sounds/button");
    button->play();
    button->play();
    EXPECT_FALSE(button->isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'Sounds/button'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("'buton'"), std::string::npos) << warnings[0];
}

TEST_F(AudioSourceScene, BadVolumeFromTheSceneIsReportedAndMadeSafe) {
    Load(R"(, "volume": -2)");
    AudioSource* button = Source("Sounds/button");
    // The bad value is replaced while loading, before a frame has run or play() was called.
    EXPECT_EQ(button->volume, 0.0f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("volume -2"), std::string::npos) << warnings[0];
    Frames(1);
    // With the menu silenced the meter shows the button alone: 0.5 * 0.3 = 0.15.
    Source("Sounds/menu")->stop();
    button->setVolume(0.3f);
    button->play();
    Frames(2);
    EXPECT_TRUE(button->isPlaying());
    EXPECT_FLOAT_EQ(mixer->level().peak, 0.5f * 0.3f);
    button->setVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(button->volume, 0.0f);
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(AudioSource, WithoutAnAudioServiceItIsSilentAndHarmless) {
    Engine::get().reset();
    // The reset removed the service, so play(), stop() and setVolume() have none to talk to and
    // must simply make no sound.
    ASSERT_EQ(AudioService::current(), nullptr);
    auto* s = createObject("lonely")->addComponent<AudioSource>();
    s->clip = "button";
    s->play();
    EXPECT_FALSE(s->isPlaying());
    s->stop();
    s->setVolume(0.5f);
    Engine::get().reset();
}

}  // namespace
}  // namespace dive

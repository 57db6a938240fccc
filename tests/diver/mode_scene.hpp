/*
 * Builds scene objects as JSON and gives tests a fixture that plays them in a fresh headless game.
 * A test joins the pieces it wants, such as the services, the look and a diver, into one flat list
 * and hands it to Load, which wraps it as a scene and passes its text to the loader. The game must
 * exist before a scene is loaded, so SetUp creates it and TearDown destroys it. Afterwards the
 * static helpers query the running world and the audio backend's event list to tell what the scene
 * did.
 */
#pragma once
// Small dive scenes for the water-mode, camera and jump tests, written as scene-file JSON and loaded through the
// real loader into a whole headless game (sounds, music and the game state service included).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "diver/camera_manager.hpp"
#include "diver/dive_off_boat.hpp"
#include "diver/scale_switch.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "support/game_harness.hpp"

namespace dive::test {

using nlohmann::json;

// A power of two, which a float holds exactly, so adding up steps brings no rounding error: 64 of
// them make exactly one second.
inline constexpr float kModeStep = 1.0f / 64.0f;
inline const Color kSceneFog{0.2f, 0.4f, 0.6f, 1.0f};
inline const Color kSceneAmbient{0.4f, 0.3f, 0.2f, 1.0f};
inline const Color kSceneSun{1.0f, 0.9f, 0.8f, 1.0f};

inline json Services() {
    // Each child takes its clip's name as its object name, so the same string finds the source in
    // the scene and the clip in the audio events.
    auto sources = [](std::initializer_list<const char*> names, bool loop) {
        json list = json::array();
        for (const char* n : names)
            list.push_back({{"name", n},
                            {"components", {{{"type", "AudioSource"}, {"fields", {{"clip", n}, {"loop", loop}}}}}}});
        return list;
    };
    return json::array({
        {{"name", "GameState"}, {"components", {{{"type", "LocalizedString"}}}}},
        {{"name", "Sounds"}, {"components", {{{"type", "AudioManager"}}}}, {"children", sources({"diving"}, false)}},
        {{"name", "Music"},
         {"components", {{{"type", "MusicManager"}}}},
         {"children", sources({"bg", "breath", "wind"}, true)}},
    });
}

// The three colours differ from each other in every colour channel, so a value that ends up in the
// wrong setting shows in a comparison.
inline json Look() {
    auto c = [](const Color& k) { return json::array({k.r, k.g, k.b, k.a}); };
    return json::array({
        {{"name", "Environment"},
         {"components", {{{"type", "SceneLook"}, {"fields", {{"fogColor", c(kSceneFog)}, {"ambientLight", c(kSceneAmbient)}}}}}}},
        {{"name", "Sun"}, {"components", {{{"type", "Light"}, {"fields", {{"color", c(kSceneSun)}}}}}}},
    });
}

// A diver that only jumps: the jump's animation and nothing to hand over to.
inline json JumpingDiver() {
    return {{"name", "Diver"},
            {"components",
             {{{"type", "AnimationController"}, {"fields", {{"controller", "diver_boat"}}}},
              {{"type", "DiveOffBoat"}, {"fields", {{"movemenetController", "diver"}}}}}}};
}

class ModeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new harness for each test, so no objects or audio events carry over from the one
        // before.
        game = std::make_unique<GameHarness>();
        game->step = kModeStep;
    }
    void TearDown() override { game.reset(); }
    void Load(const json& objects) {
        json scene = {{"objects", objects}};
        // A scene error becomes a test failure with the loader's message. FAIL returns from Load
        // only; the calling test runs on unless it checks for a fatal failure itself.
        try {
            SceneLoader::loadSceneFromText(scene.dump(), "mode_test.json", "mode_test");
        } catch (const SceneError& e) {
            FAIL() << e.what();
        }
    }
    // Arrays are opened one level and single objects are added as they are: Join({Services(),
    // JumpingDiver()}) gives 3 + 1 = 4 objects in one list, in the order passed.
    static json Join(std::initializer_list<json> parts) {
        json all = json::array();
        for (const json& p : parts) {
            if (p.is_array())
                for (const json& o : p) all.push_back(o);
            else
                all.push_back(p);
        }
        return all;
    }
    // Active or not (the name and path searches see active objects only).
    static SceneObject* FindAny(const std::string& name) {
        // Walks the whole object list and returns the first match. Objects already marked for
        // destruction are passed over, so a name reused by a newer object finds the live one.
        for (const auto& o : World::get().objects())
            if (o->name() == name && !o->destroyPending()) return o.get();
        return nullptr;
    }
    static bool Playing(const char* path) {
        // A missing or inactive object counts as not playing. An object that is found must carry
        // an AudioSource, because the component is used without a check.
        SceneObject* o = findObject(path);
        return o && o->getComponent<AudioSource>()->isPlaying();
    }
    // How often a clip has been started since the game began.
    static int Starts(const std::string& clip) {
        // The cast is to a reference, so it throws std::bad_cast if the game runs on some other
        // backend; the event list read below belongs to the null backend.
        auto& backend = dynamic_cast<NullAudioBackend&>(Engine::get().system<AudioSystem>()->service().backend());
        int n = 0;
        // The comparison adds 0 or 1, so a clip started twice counts twice, even if it has stopped
        // since.
        for (const AudioEvent& e : backend.events()) n += e.kind == VoiceEvent::Kind::Started && e.clip == clip;
        return n;
    }
    std::unique_ptr<GameHarness> game;
};

}  // namespace dive::test

#pragma once
// Small dive scenes for the light, fog, bubble and caustics tests: scene-file JSON through the real loader into a
// whole headless game. The view rig is a camera that the camera manager makes the active one, a sun, and the
// water-mode switch (its dive clock and mode are set by the tests; no diver jumps).
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "diver/camera_manager.hpp"
#include "diver/scale_switch.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/loop.hpp"
#include "support/game_harness.hpp"

namespace dive::test {

using nlohmann::json;

inline constexpr float kLightStep = 1.0f / 64.0f;

inline json Vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// The effects and music players, with the sounds the bubbles and the diver use.
inline json SoundServices() {
    auto sources = [](std::initializer_list<const char*> names, bool loop) {
        json list = json::array();
        for (const char* n : names)
            list.push_back({{"name", n},
                            {"components", {{{"type", "AudioSource"}, {"fields", {{"clip", n}, {"loop", loop}}}}}}});
        return list;
    };
    return json::array({
        {{"name", "Sounds"}, {"components", {{{"type", "AudioManager"}}}}, {"children", sources({"bubble0", "bubble1"}, false)}},
        {{"name", "Music"}, {"components", {{{"type", "MusicManager"}}}}, {"children", sources({"bg", "breath"}, true)}},
    });
}

// "Cam" at `at` turned by `euler`, the active camera; "Sun" shining along its forward axis (`sunEuler`);
// "WaterModes".
inline json ViewRig(Vec3 at, Vec3 euler, float farClip, Vec3 sunEuler) {
    return json::array({
        {{"name", "Cam"},
         {"position", Vec(at)},
         {"rotation", Vec(euler)},
         {"components", {{{"type", "Camera"}, {"fields", {{"farClip", farClip}}}}}}},
        {{"name", "Cameras"}, {"components", {{{"type", "CameraManager"}, {"fields", {{"secondaryCamera", "Cam"}}}}}}},
        {{"name", "Sun"},
         {"rotation", Vec(sunEuler)},
         {"components", {{{"type", "Light"}, {"fields", {{"color", {1.0, 0.8, 0.6, 1.0}}}}}}}},
        {{"name", "WaterModes"}, {"components", {{{"type", "ScaleSwitch"}, {"fields", {{"sun", "Sun"}}}}}}},
    });
}

class LightSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<GameHarness>();
        game->step = kLightStep;
        QualitySettings::setQualityLevel(1);
    }
    void TearDown() override {
        game.reset();
        QualitySettings::reset();
    }
    void Load(std::initializer_list<json> parts) {
        json all = json::array();
        for (const json& p : parts) {
            if (p.is_array())
                for (const json& o : p) all.push_back(o);
            else
                all.push_back(p);
        }
        json scene = {{"objects", all}};
        try {
            SceneLoader::loadSceneFromText(scene.dump(), "light_test.json", "light_test");
        } catch (const SceneError& e) {
            FAIL() << e.what();
        }
        game->frames(0);
    }
    template <class T>
    static T* Find(const std::string& path) {
        SceneObject* o = findObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<T>() : nullptr;
    }
    // The scene's mode switch, also before its start.
    static ScaleSwitch* Modes() { return Find<ScaleSwitch>("WaterModes"); }
    // How often a clip has been started since the game began.
    static int Starts(const std::string& clip) {
        auto& backend = dynamic_cast<NullAudioBackend&>(Engine::get().system<AudioSystem>()->service().backend());
        int n = 0;
        for (const AudioEvent& e : backend.events()) n += e.kind == VoiceEvent::Kind::Started && e.clip == clip;
        return n;
    }
    // Live objects with this name.
    static std::vector<SceneObject*> Named(const std::string& name) {
        std::vector<SceneObject*> out;
        for (const auto& o : World::get().objects())
            if (o->name() == name && !o->destroyPending()) out.push_back(o.get());
        return out;
    }
    std::unique_ptr<GameHarness> game;
};

}  // namespace dive::test

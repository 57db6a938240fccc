#pragma once
// A dive in the real first site, headless: the scene file through the real loader, the whole runtime, scripted
// keys. Steps of 1/64 s add up exactly, so times in the tests are exact.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "diver/camera_manager.hpp"
#include "diver/dive_off_boat.hpp"
#include "diver/scale_switch.hpp"
#include "diver/third_person_swimmer.hpp"
#include "flow/third_person_swimmer_controller.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"
#include "support/game_harness.hpp"

namespace dive::test {

inline constexpr float kDiveStep = 1.0f / 64.0f;
// A message box slides in within this long, so a tap finds its buttons at rest.
inline constexpr float kBoxSettles = 1.0f;

class DiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputState::get().reset();
        ThirdPersonSwimmerController::SetDiveTimeOverride(std::nullopt);
        game = std::make_unique<GameHarness>();
        game->step = kDiveStep;
        keys = std::make_shared<ScriptedInput>();
        installScriptedInput(keys);
    }
    void TearDown() override {
        game.reset();
        ThirdPersonSwimmerController::SetDiveTimeOverride(std::nullopt);
        InputState::get().reset();
    }

    static SceneObject* Diver() { return DiveOffBoat::instance ? &DiveOffBoat::instance->object() : findObject("Diver"); }
    static ThirdPersonSwimmerController* Controller() {
        SceneObject* d = Diver();
        return d ? d->getComponent<ThirdPersonSwimmerController>() : nullptr;
    }
    static float CameraHeight() { return CameraManager::instance->activeCamera->object().position().y; }

    // Runs frames until `done` holds, at most `seconds`; whether it came true.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDiveStep); ++i) {
            if (done()) return true;
            game->frames(1);
        }
        return done();
    }
    // The box is in (or coming in) with the text of `key`.
    static bool BoxShows(const char* key) {
        MessageBox* box = MessageBox::instance.get();
        return box && box->object().activeFlag() && !box->hide && box->text &&
               box->text->text == LocalizedString::instance->Localize(key, false);
    }
    // A key goes down and comes up again within the next frame, as a quick press does.
    void Press(Key k) {
        const double now = time::gameSeconds();
        keys->keyAt(now, k, true);
        keys->keyAt(now + kDiveStep * 0.5, k, false);
        game->frames(2);
    }
    static void Hold(Key k, bool down) { InputState::get().setKey(k, down); }
    void TapWhenSettled(const std::string& path) {
        game->seconds(kBoxSettles);
        game->tapObject(path);
    }

    // Straight into the site, as a start from the command line does, until the diver swims and the tutorial is
    // answered.
    void StartDiving() {
        game->load("level1");
        ASSERT_TRUE(RunUntil([] { return BoxShows("tutorial"); }, 5.0f));
        TapWhenSettled("Canvas/Dialog/Ok");
    }

    std::unique_ptr<GameHarness> game;
    std::shared_ptr<ScriptedInput> keys;
};

}  // namespace dive::test

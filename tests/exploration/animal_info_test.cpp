// Tap an animal, headless through the real loader, physics and UI with scripted taps: the quarter-height line,
// misses, the 2 s + 1 s fade, an animal leaving the screen, points behind the camera, and the names in both
// languages on the real animal templates.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "diver/camera_manager.hpp"
#include "exploration/animal_info.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"
#include "support/game_harness.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

using json = nlohmann::json;

// The services, a camera at z = -10 looking along +z and its camera manager, the label on a canvas, and a wall of
// an animal named as the text table keys it, a rock named nothing in particular beside it.
const char* kScene = R"json({ "objects": [
  { "template": "services" },
  { "name": "Cam", "position": [0, 0, -10], "components": [ { "type": "Camera", "fields": { "fieldOfView": 60 } } ] },
  { "name": "Cameras", "components": [ { "type": "CameraManager", "fields": { "secondaryCamera": "Cam" } } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "AnimalName", "components": [
      { "type": "UiRect", "fields": { "anchorBottomLeft": [0, 0], "anchorTopRight": [0, 0], "sizeBeyondAnchors": [600, 60] } },
      { "type": "TextLabel", "fields": { "fontSize": 40 } },
      { "type": "AnimalInfo" } ] } ] },
  { "name": "sailfish(Clone)", "position": [-3, 0, 0],
    "components": [ { "type": "BoxCollider", "fields": { "size": [6, 40, 1], "isTrigger": true } } ] },
  { "name": "Rock", "position": [3, 0, 0], "components": [ { "type": "BoxCollider", "fields": { "size": [6, 40, 1] } } ] }
] })json";

class Labels : public ::testing::Test {
protected:
    explicit Labels(std::string lang = "en") : game(std::move(lang)) {}
    void SetUp() override {
        SceneLoader::loadSceneFromText(kScene, "animal_info_test.json", "animal_info_test");
        game.frames(1);
        info = findObject("Canvas/AnimalName")->getComponent<AnimalInfo>();
        label = info->text.get();
        ASSERT_NE(label, nullptr);
        camera = CameraManager::instance->activeCamera.get();
        ASSERT_NE(camera, nullptr);
    }
    float Alpha() const { return label->color.a; }
    Vec2 LabelAt() const { return findObject("Canvas/AnimalName")->getComponent<UiRect>()->screenPosition(); }
    // A tap at a pixel; the left half of the screen shows the animal, the right half the rock.
    void Tap(float x, float y) { game.tap({x, y}); }
    void TapAnimal() { Tap(400, 500); }

    GameHarness game;
    AnimalInfo* info = nullptr;
    TextLabel* label = nullptr;
    Camera* camera = nullptr;
};

TEST_F(Labels, OnlyTapsAboveAQuarterOfTheHeightCount) {
    ASSERT_EQ(camera->pixelHeight(), 720);
    EXPECT_EQ(Alpha(), 0.0f);
    Tap(400, 180);  // exactly a quarter: the sticks' part of the screen
    EXPECT_EQ(info->showInfo, 0.0f);
    EXPECT_FALSE(info->point);
    Tap(400, 181);
    EXPECT_GT(info->showInfo, 2.9f);
    EXPECT_EQ(label->text, "Sailfish");
    EXPECT_EQ(Alpha(), 1.0f);
    // The anchor sits where the ray hit, on the animal's front face, and the label on its projection.
    ASSERT_TRUE(info->point);
    EXPECT_EQ(info->point->parent()->name(), "sailfish(Clone)");
    EXPECT_NEAR(info->point->position().z, -0.5f, 1e-3f);
    EXPECT_TRUE(Near({LabelAt().x, LabelAt().y, 0}, {400, 181, 0}, 0.5f));
}

TEST_F(Labels, FullyShownForTwoSecondsThenFadingLinearlyInTheThird) {
    TapAnimal();  // two frames: shown at the first, 3 s less two frames left
    for (int f = 2; f < 120; ++f) {
        EXPECT_EQ(Alpha(), 1.0f) << "frame " << f;
        game.frames(1);
    }
    game.frames(1);
    // In the third second alpha is the time left.
    for (int f = 121; f < 180; ++f) {
        EXPECT_NEAR(Alpha(), info->showInfo, 1e-6f);
        EXPECT_NEAR(Alpha(), 3.0f - f / 60.0f, 1e-3f) << "frame " << f;
        game.frames(1);
    }
    game.frames(2);
    EXPECT_EQ(info->showInfo, 0.0f);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(label->color, (Color{1, 1, 1, 0}));
    // The anchor stays on the animal until the next tap.
    EXPECT_TRUE(info->point);
}

TEST_F(Labels, ATapOnSomethingUnnamedHidesTheLabelAndShowsNothing) {
    TapAnimal();
    ASSERT_EQ(Alpha(), 1.0f);
    Ref<SceneObject> anchor = info->point;
    Tap(900, 500);  // the rock
    EXPECT_EQ(info->showInfo, 0.0f);
    EXPECT_EQ(label->color, (Color{0, 0, 0, 0}));
    EXPECT_FALSE(anchor);
    EXPECT_FALSE(info->point);
    // Nothing at all under the tap: the same.
    TapAnimal();
    camera->object().setPosition({0, 100, -10});
    Tap(640, 400);
    EXPECT_EQ(info->showInfo, 0.0f);
    EXPECT_FALSE(info->point);
}

TEST_F(Labels, AnAnimalLeavingTheScreenHidesTheLabelForGood) {
    TapAnimal();
    SceneObject* animal = findObject("sailfish(Clone)");
    animal->setPosition({-1, 0, 0});
    game.frames(1);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_GT(LabelAt().x, 500.0f);  // it follows the animal
    animal->setPosition({-40, 0, 0});
    game.frames(1);
    EXPECT_EQ(info->showInfo, 0.0f);
    EXPECT_EQ(Alpha(), 0.0f);
    animal->setPosition({-3, 0, 0});
    game.frames(30);
    EXPECT_EQ(info->showInfo, 0.0f);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(Labels, APointBehindTheCameraIsProjectedWithoutRegardToDepth) {
    TapAnimal();
    const Vec3 anchor = info->point->position();
    // The camera swims past the animal: the anchor is now behind it, and its projection lands on screen (mirrored
    // through the centre), so the label stays there.
    camera->object().setPosition({0, 0, 5});
    game.frames(1);
    const Vec3 p = camera->worldToScreenPoint(anchor);
    ASSERT_LT(p.z, 0.0f);
    ASSERT_GT(p.x, 0.0f);
    ASSERT_LT(p.x, 1280.0f);
    EXPECT_GT(info->showInfo, 0.0f);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(Near({LabelAt().x, LabelAt().y, 0}, {p.x, p.y, 0}, 0.5f));
}

// The real animals, cloned from their templates (and one whale placed under its own scene name).
struct NameCase {
    const char* lang;
    const char* animal;  // template
    const char* sceneName;  // "" = as cloned
    const char* shown;
};

class AnimalNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(AnimalNames, TheRealAnimalsAreFoundByTheirNamesInTheRunsLanguage) {
    const NameCase& c = GetParam();
    GameHarness game(c.lang);
    SceneLoader::loadSceneFromText(kScene, "animal_info_test.json", "animal_info_test");
    destroy(findObject("sailfish(Clone)"));
    game.frames(1);
    SceneObject* a = clone(*SceneLoader::loadTemplate(c.animal), {-5, 0, 6}, Quat::euler(0, 90, 0));
    if (*c.sceneName) a->setName(c.sceneName);
    game.frames(1);
    // Aim at its middle from the camera (left of the rock).
    Camera* cam = CameraManager::instance->activeCamera.get();
    const Vec3 s = cam->worldToScreenPoint(a->position());
    game.tap({s.x, s.y});
    auto* info = findObject("Canvas/AnimalName")->getComponent<AnimalInfo>();
    if (*c.shown) {
        EXPECT_EQ(info->text->text, c.shown);
        EXPECT_GT(info->showInfo, 2.9f);
    } else {
        EXPECT_EQ(info->showInfo, 0.0f);  // a whale under a name the table does not know stays nameless
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AnimalNames,
    ::testing::Values(NameCase{"en", "sailfish", "", "Sailfish"}, NameCase{"ru", "sailfish", "", "Рыба-парус"},
                      NameCase{"en", "loggerhead", "", "Loggerhead sea turtle"},
                      NameCase{"ru", "loggerhead", "", "Логгерхед"}, NameCase{"ru", "hammerhead", "", "Акула-молот"},
                      NameCase{"en", "whale", "", "Humpback whale"},
                      NameCase{"ru", "whale", "humpback_whale_model23", "Горбатый кит"},
                      NameCase{"en", "whale", "whale", ""}),
    [](const auto& p) {
        return std::string(p.param.lang) + "_" + p.param.animal + (*p.param.sceneName ? "_renamed" : "");
    });

}  // namespace
}  // namespace dive::test

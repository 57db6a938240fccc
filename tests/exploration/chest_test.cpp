// Treasure chests, the pointer and the compass in a small dive screen built from the game's own templates (the
// services, the message box, the chest): opening distance, the treasure's show, the messages with the count, the
// pointer's target and angle, and the compass strip.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "exploration/chest_tally.hpp"
#include "exploration/location_pointer.hpp"
#include "exploration/play_animation_on_proximity.hpp"
#include "exploration/simple_compass.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text_label.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

using nlohmann::json;

constexpr float kStripWidth = 600.0f;

class Chests : public ::testing::Test {
protected:
    void SetUp() override { game = std::make_unique<GameHarness>(); }
    void TearDown() override { game.reset(); }

    // Chests at the given positions, in this order; the diver stands at `diverAt`, facing +z.
    void Load(const std::vector<Vec3>& chests, Vec3 diverAt = {0, -30, -40}) {
        json objects = json::array();
        objects.push_back({{"template", "services"}});
        objects.push_back({{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, -20, -60}},
                           {"components", {{{"type", "Camera"}}}}});
        objects.push_back({{"name", "Diver"}, {"position", {diverAt.x, diverAt.y, diverAt.z}}});
        json marker = {{"name", "Marker"},
                       {"components",
                        {{{"type", "UiRect"}, {"fields", {{"sizeBeyondAnchors", {40, 40}}, {"anchoredPosition", {0, -30}}}}},
                         {{"type", "UiImage"}, {"fields", {{"sprite", "marker"}}}},
                         {{"type", "LocationPointer"}, {"fields", {{"compass", "Canvas/Compass"}, {"diver", "Diver"}}}}}}};
        json compass = {{"name", "Compass"},
                        {"components",
                         {{{"type", "UiRect"}, {"fields", {{"sizeBeyondAnchors", {kStripWidth, 48}}}}},
                          {{"type", "RawImage"}, {"fields", {{"sprite", "compass"}}}},
                          {{"type", "SimpleCompass"}, {"fields", {{"compass", "Canvas/Compass"}, {"player", "Diver"}}}}}},
                        {"children", {marker}}};
        objects.push_back({{"name", "Canvas"},
                           {"components", {{{"type", "Canvas"}}}},
                           {"children", {{{"template", "message_box"}}, compass}}});
        for (size_t i = 0; i < chests.size(); ++i)
            objects.push_back({{"template", "chest"},
                               {"name", "Chest" + std::to_string(i + 1)},
                               {"position", {chests[i].x, chests[i].y, chests[i].z}},
                               {"fields", {{"PlayAnimationOnProximity", {{"obj", "Diver"}}}}}});
        SceneLoader::loadSceneFromText(json{{"objects", objects}}.dump(), "chests.json", "chests");
        game->frames(1);
        diver = findObject("Diver");
    }
    static PlayAnimationOnProximity* Chest(int n) {
        SceneObject* o = findObject("Chest" + std::to_string(n));
        return o ? o->getComponent<PlayAnimationOnProximity>() : nullptr;
    }
    // The dialog sleeps, inactive, until its first message.
    static TextLabel* Text() { return findObject("Canvas")->find("Dialog/Text")->getComponent<TextLabel>(); }
    static std::string Message() { return Text()->text; }
    static SceneObject* Marker() { return findObject("Canvas/Compass/Marker"); }
    static float MarkerX() { return Marker()->getComponent<UiRect>()->localPosition().x; }
    // Next to a chest, then long enough for its whole show.
    void Open(Vec3 chestAt) {
        diver->setPosition(chestAt + Vec3{0, 1.0f, 0});
        game->seconds(3.5f);
    }
    std::unique_ptr<GameHarness> game;
    SceneObject* diver = nullptr;
};

TEST_F(Chests, ExactlyAtTheDistanceStaysShutJustInsideOpens) {
    const Vec3 at{10, -30, 5};
    Load({at});
    diver->setPosition(at + Vec3{3.0f, 0, 0});
    game->frames(3);
    EXPECT_FALSE(Chest(1)->found());
    diver->setPosition(at + Vec3{2.999f, 0, 0});
    game->frames(1);
    EXPECT_TRUE(Chest(1)->found());
}

TEST_F(Chests, TheTreasureRisesSpinsAndGrowsWithItsFlareThenGoesWhileTheChestStaysOpen) {
    const Vec3 at{0, -30, 0};
    Load({at, {50, -30, 50}});
    SceneObject* chest = findObject("Chest1");
    SceneObject* flare = chest->find("Flare");
    ASSERT_NE(flare, nullptr);
    EXPECT_FALSE(flare->activeFlag());
    const Vec3 right = chest->right();
    diver->setPosition(at + Vec3{0, 2, 0});
    game->frames(1);
    PlayAnimationOnProximity* p = Chest(1);
    ASSERT_TRUE(p->found());
    SceneObject* t = p->treasure.get();
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->name().find("(Clone)"), std::string::npos);
    EXPECT_NEAR(Vec3::distance(t->position(), at - right * 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(t->localScale().x, 0.5f * p->maxScale, 1e-5f);
    EXPECT_TRUE(flare->activeInTree());
    EXPECT_EQ(flare->parent(), t);
    EXPECT_EQ(LocationPointer::chests.size(), 1u);
    const float y0 = t->position().y;
    game->seconds(1.5f);
    EXPECT_NEAR(t->localScale().x, 0.75f * p->maxScale, 0.02f * p->maxScale);
    EXPECT_NEAR(t->position().y - y0, 0.8f * 0.5f, 0.03f);
    game->seconds(1.0f);
    EXPECT_NEAR(t->localScale().x, p->maxScale, 1e-5f);
    game->seconds(2.0f);  // 4.5 s
    EXPECT_EQ(chest->getComponent<PlayAnimationOnProximity>(), nullptr) << "removed at 4 s";
    EXPECT_NEAR(t->position().y - y0, 0.8f * 3.0f, 0.05f) << "rises from 1 s to 4 s only";
    game->seconds(1.0f);
    EXPECT_TRUE(findObject("Chest1") != nullptr) << "the chest stays";
    EXPECT_FALSE(p == Chest(1));
    EXPECT_EQ(World::get().find("Chest1/Flare"), nullptr) << "the flare went with the treasure at 5 s";
    // The lid is up.
    EXPECT_LT(chest->find("Lid")->localEulerAngles().x, 300.0f);
}

TEST_F(Chests, MessagesCountDownToFoundAllAndThePointerGoesWithTheLastChest) {
    const std::vector<Vec3> at = {{0, -30, 0}, {40, -30, 0}, {-40, -30, 30}};
    Load(at);
    EXPECT_EQ(ChestTally::current().total, 3);
    Open(at[0]);
    EXPECT_EQ(Message(), "You found a treasure chest. Left: 2");
    Open(at[1]);
    EXPECT_EQ(Message(), "You found a treasure chest. Left: 1");
    EXPECT_NE(Marker(), nullptr);
    Open(at[2]);
    EXPECT_EQ(Message(), "Perfect! You found all the chests!");
    EXPECT_EQ(Marker(), nullptr);
    EXPECT_EQ(ChestTally::current().found, 3);
}

TEST_F(Chests, TheMessageComesOnceEvenAtTheLowestFrameRate) {
    const Vec3 at{0, -30, 0};
    Load({at, {60, -30, 0}});
    game->step = 0.1f;  // the longest frame the loop lets through
    diver->setPosition(at + Vec3{0, 1, 0});
    game->seconds(2.8f);
    const std::string before = Message();
    EXPECT_NE(before, "You found a treasure chest. Left: 1") << "nothing before 3 s";
    game->seconds(0.45f);
    ASSERT_EQ(Message(), "You found a treasure chest. Left: 1");
    Text()->text = "read";
    game->seconds(1.5f);
    EXPECT_EQ(Message(), "read");
}

TEST_F(Chests, ThePointerAimsAtTheNearestChestTheEarlierOfTwoEqualOnes) {
    // Diver at (0, -30, -40) facing +z: the first chest lies to the right, the second as far to the left.
    Load({{5, -30, -40}, {-5, -30, -40}, {0, -30, 60}});
    game->frames(1);
    EXPECT_NEAR(MarkerX(), kStripWidth * 0.25f, 0.01f);
    diver->setPosition({0, -30, 50});
    game->frames(1);
    EXPECT_NEAR(MarkerX(), 0.0f, 0.01f) << "the third chest, straight ahead";
}

TEST_F(Chests, ThePointerKeepsItsPlaceWhileTheDiverPitches) {
    // The chest lies 45 degrees to the right of the diver's heading: an eighth of the strip right of centre,
    // whether the diver swims level, head down toward the seabed or up toward the surface.
    Load({{10, -30, -30}});
    for (float yaw : {0.0f, 150.0f}) {
        // Heading 150 degrees: the chest lies 105 degrees to the left.
        const float expect = yaw == 0.0f ? kStripWidth / 8.0f : -kStripWidth * (105.0f / 360.0f);
        for (float pitch : {0.0f, 30.0f, 60.0f, 85.0f, -45.0f, -80.0f}) {
            diver->setRotation(Quat::euler(pitch, yaw, 0));
            game->frames(1);
            EXPECT_NEAR(MarkerX(), expect, 0.05f) << "yaw " << yaw << " pitch " << pitch;
        }
    }
    // Facing straight down there is no heading: the marker stays where it was.
    diver->setRotation(Quat::euler(90, 0, 0));
    game->frames(1);
    EXPECT_NEAR(MarkerX(), -kStripWidth * (105.0f / 360.0f), 0.05f);
}

TEST(PointerAngle, AheadRightBehindLeftAndNoneStraightAbove) {
    struct Case {
        const char* name;
        Vec3 target;
        float angle;
    };
    const Vec3 from{2, -10, 3}, forward{0, 0, 1};
    for (const Case& c : {Case{"ahead", {2, -30, 13}, 0.0f}, Case{"right", {12, -30, 3}, kPi * 0.5f},
                          Case{"behind", {2, -30, -7}, kPi}, Case{"left", {-8, -30, 3}, -kPi * 0.5f}}) {
        auto a = LocationPointer::PointerAngle(from, forward, c.target);
        ASSERT_TRUE(a) << c.name;
        EXPECT_NEAR(*a, c.angle, 1e-5f) << c.name;
    }
    EXPECT_FALSE(LocationPointer::PointerAngle(from, forward, {2, -30, 3})) << "straight below the diver";
    // A forward a hair longer than 1 puts the dot past 1; the angle is still 0, not a NaN.
    auto a = LocationPointer::PointerAngle({0, 0, 0}, {0.6000001f, 0, 0.8000001f}, {6, 0, 8});
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, 0.0f);
}

TEST_F(Chests, TheCompassWindowFollowsTheYaw) {
    Load({{0, -30, 60}});
    for (auto [yaw, x] : {std::pair{0.0f, 0.0f}, {90.0f, 0.25f}, {270.0f, 0.75f}}) {
        diver->setRotation(Quat::euler(0, yaw, 0));
        game->frames(1);
        EXPECT_NEAR(findObject("Canvas/Compass")->getComponent<RawImage>()->uvRect.x, x, 1e-5f) << yaw;
    }
}

TEST(PickTreasure, NeverTheFirstEntryAndListsTooShortDoNoHarm) {
    EXPECT_EQ(PlayAnimationOnProximity::PickTreasure(0), -1);
    EXPECT_EQ(PlayAnimationOnProximity::PickTreasure(1), 0);
    EXPECT_EQ(PlayAnimationOnProximity::PickTreasure(2), 1);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(PlayAnimationOnProximity::PickTreasure(4));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
}

}  // namespace
}  // namespace dive::test

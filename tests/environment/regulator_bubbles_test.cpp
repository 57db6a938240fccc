// The diver's exhaled bubbles keep step with the breathing track; a vent settles onto the seabed.
#include "environment/regulator_bubbles.hpp"

#include "core/music_manager.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "light_scene.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

// Puts a diver with a regulator ten units down in a small headless scene and steps it frame by
// frame, reading the breathing from changes in the number of live bubble clones. SetUp loads the
// scene, switches the water mode on and runs one frame before the tests take over. The vent test
// at the end needs no diver, so it uses the plain light scene instead.
class RegulatorTest : public LightSceneTest {
protected:
    void SetUp() override {
        LightSceneTest::SetUp();
        // Equal minimum and maximum times fix the gap between puffs at 0.1 s, which the spacing
        // check relies on.
        json gen = {{"bubble", "regulator_bubble"}, {"delayToActivate", 0.0}, {"minTime", 0.1}, {"maxTime", 0.1},
                    {"maxCount", 2}};
        Load({SoundServices(), ViewRig({0, -5, -10}, {0, 0, 0}, 70, {90, 0, 0}),
              json{{"name", "Diver"},
                   {"position", {0, -10, 0}},
                   {"children",
                    {{{"name", "Model"}, {"children", {{{"name", "Head"}, {"position", {0, 1.5, 0.2}}}}}},
                     {{"name", "Regulator"},
                      {"components", {{{"type", "BubbleGenerator"}, {"fields", gen}}, {{"type", "RegulatorBubbles"}}}}}}}}});
        Modes()->underwater = true;
        game->frames(1);
        reg = Find<RegulatorBubbles>("Diver/Regulator");
    }
    static size_t Count() { return Named("RegulatorBubble(Clone)").size(); }
    // How many bubbles come out over `n` frames.
    int Released(int n) {
        // Only rises in the live count are added. Because the level is taken again after every
        // frame, a bubble that dies lowers it and the next one out still counts.
        int total = 0;
        size_t seen = Count();
        for (int i = 0; i < n; ++i) {
            game->frames(1);
            if (Count() > seen) total += static_cast<int>(Count() - seen);
            seen = Count();
        }
        return total;
    }
    RegulatorBubbles* reg = nullptr;
};

// Bubbles come out only while the diver breathes out: from 1.9 s to 3.55 s of each 4.6 s breath, counted from
// the moment the breathing track starts.
TEST_F(RegulatorTest, BubblesComeWithTheExhaleOfTheBreathingTrack) {
    // 38 frames with the one in SetUp, about 0.59 s, so a breath near zero after the track starts
    // shows a restart.
    game->frames(37);  // somewhere in a breath of its own
    MusicManager::PlayMusic("breath");
    game->frames(1);
    EXPECT_NEAR(reg->breath, 0.0f, 1e-6f) << "the track's start is the breath's start";
    std::vector<float> releases;  // seconds since the track started
    size_t seen = Count();
    // Ten seconds hold two whole exhales, from 1.9 s and from 6.5 s; the third would begin at 11.1
    // s. At a puff each 0.1 s that gives over 20 releases.
    for (int i = 1; i <= 64 * 10; ++i) {
        game->frames(1);
        if (Count() > seen) releases.push_back(static_cast<float>(i) * kLightStep);
        seen = Count();
    }
    ASSERT_GT(releases.size(), 20u);
    EXPECT_TRUE(Near(findObject("Diver/Regulator")->position(), findObject("Diver/Model/Head")->localToWorldPoint(reg->mouthOffset), 1e-5f))
        << "the air leaves at the mouth";
    for (float t : releases) {
        // Folds later breaths onto the first: a puff at 6.5 s becomes 1.9 s.
        const float inBreath = std::fmod(t, 4.6f);
        EXPECT_GE(inBreath, 1.9f - 1e-3f) << t;
        EXPECT_LT(inBreath, 3.55f + kLightStep) << t;
    }
    EXPECT_NEAR(releases.front(), 1.9f, kLightStep) << "the first puff at the start of the exhale";
    // With two equal exhales the middle index is the second one's first puff, so this pair does
    // not straddle the pause between breaths. A gap of 0.1 s is 6.4 frames, hence the tolerance of
    // one frame.
    EXPECT_NEAR(releases[releases.size() / 2 + 1] - releases[releases.size() / 2], 0.1f, kLightStep + 1e-4f);
}

TEST_F(RegulatorTest, NoBubblesAboveWaterOrOnTheBoat) {
    // The mode still says under water here, so height alone must stop the bubbles; the next case
    // reverses that. Five seconds outlast a 4.6 s breath, so each count spans a full exhale's
    // worth of time wherever the breath stands.
    findObject("Diver")->setPosition({0, 0.5f, 0});
    EXPECT_EQ(Released(64 * 5), 0) << "at the surface";
    findObject("Diver")->setPosition({0, -10, 0});
    Modes()->underwater = false;
    EXPECT_EQ(Released(64 * 5), 0) << "before the dive";
    Modes()->underwater = true;
    EXPECT_GT(Released(64 * 5), 10);
}

TEST_F(LightSceneTest, AVentSettlesOntoTheSeabed) {
    Load({json{{"name", "Seabed"},
               {"components", {{{"type", "SeabedTerrain"}, {"fields", {{"resolution", 33}, {"rocks", 0}, {"size", 100.0}}}}}}},
          json{{"name", "Vent"}, {"position", {20, -3, -15}}, {"components", {{{"type", "SeabedVent"}, {"fields", {{"lift", 0.25}}}}}}}});
    game->frames(1);
    const Vec3 p = findObject("Vent")->position();
    EXPECT_NEAR(p.y, SeabedTerrain::active()->field().heightAt(20, -15) + 0.25f, 1e-4f);
    // The vent is placed at -3, so this shows it really sank.
    EXPECT_LT(p.y, -15.0f);
    EXPECT_EQ(p.x, 20.0f);
    EXPECT_EQ(p.z, -15.0f);
}

}  // namespace
}  // namespace dive::test

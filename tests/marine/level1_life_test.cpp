// The life of level1, loaded the way the game loads the site and run for a while: the large animals are there
// under the names the text table keys, each swims its slow route in the water above the sand (the turtle close
// to it), and the shoals, the kelp bed and the motes are in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/localized_string.hpp"
#include "marine/seabed_height.hpp"
#include "marine/shoal_manager.hpp"
#include "platform/scene/world.hpp"
#include "support/game_harness.hpp"

namespace dive::test {
namespace {

TEST(Level1Life, LargeAnimalsSwimTheirRoutesInTheWaterUnderTheirNamesAmongShoalsKelpAndMotes) {
    GameHarness game;
    game.step = 0.05f;
    game.load("level1");
    game.frames(2);
    struct Animal {
        const char* path;
        const char* shown;
        float minPace;       // metres a second along its way, at least, pauses included
        float maxAboveSand;  // how high over the sand it may be
    };
    const Animal animals[] = {{"Turtle/loggerhead(Clone)", "Loggerhead sea turtle", 0.1f, 2.0f},
                              {"Hammerhead/hammerhead(Clone)", "Hammerhead shark", 1.0f, 1e9f},
                              {"Sailfish/sailfish(Clone)", "Sailfish", 3.0f, 1e9f},
                              {"humpback_whale_model23", "Humpback whale", 1.5f, 1e9f},
                              {"SecondWhale/whale(Clone)", "Humpback whale", 1.5f, 1e9f}};
    std::vector<Vec3> last;
    for (const Animal& a : animals) {
        SceneObject* o = findObject(a.path);
        ASSERT_NE(o, nullptr) << a.path;
        last.push_back(o->position());
        EXPECT_EQ(LocalizedString::instance->Localize(o->name(), true), a.shown) << a.path;
    }
    // The shoals, the whole time: every fish under the surface and never in the sand.
    const char* shoals[] = {"DamselShoal", "YellowShoal", "EastShoal"};
    auto shoalsInWater = [&] {
        for (const char* name : shoals) {
            auto* shoal = findObject(name)->getComponent<ShoalManager>();
            ASSERT_NE(shoal, nullptr) << name;
            ASSERT_EQ(static_cast<int>(shoal->allFish.size()), shoal->numFish) << name;
            for (const auto& f : shoal->allFish) {
                ASSERT_TRUE(f) << name;
                const Vec3 p = f->position();
                ASSERT_LT(p.y, -2.0f) << name;
                ASSERT_GT(p.y, seabedHeightAt(p.x, p.z).value_or(-1e9f)) << name << " at " << p.x << ", " << p.z;
            }
        }
    };
    std::vector<float> travelled(last.size(), 0.0f);
    constexpr int kSeconds = 20;
    for (int s = 0; s < kSeconds * 4; ++s) {
        game.seconds(0.25f);
        shoalsInWater();
        if (HasFatalFailure()) return;
        for (size_t i = 0; i < last.size(); ++i) {
            const Animal& a = animals[i];
            const Vec3 p = findObject(a.path)->position();
            const auto sand = seabedHeightAt(p.x, p.z);
            ASSERT_TRUE(sand) << a.path << " over no seabed at " << p.x << ", " << p.z;
            // In the water: under the surface, over the sand.
            ASSERT_LT(p.y, -2.0f) << a.path;
            ASSERT_GT(p.y, *sand + 0.3f) << a.path;
            ASSERT_LT(p.y, *sand + a.maxAboveSand) << a.path;
            travelled[i] += Vec3::distance(p, last[i]);
            last[i] = p;
        }
    }
    for (size_t i = 0; i < last.size(); ++i) EXPECT_GT(travelled[i], animals[i].minPace * kSeconds) << animals[i].path;

    // The kelp bed stands on the sand; the motes hang in the water.
    const auto& kelp = findObject("Kelp")->children();
    EXPECT_GE(kelp.size(), 12u);
    for (const SceneObject* k : kelp) {
        const Vec3 p = k->position();
        EXPECT_NEAR(p.y, seabedHeightAt(p.x, p.z).value_or(1e9f), 0.01f) << k->name();
    }
    EXPECT_EQ(findObject("Motes")->children().size(), 350u);
}

}  // namespace
}  // namespace dive::test

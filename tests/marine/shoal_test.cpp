// Shoals through the real loader and loop: the goal before and after the first choice, the push off close fish,
// the dive away from the water level, the range of goal heights, and the grid giving the plain loop's results.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include "marine/shoal.hpp"
#include "marine/shoal_manager.hpp"
#include "platform/math/random.hpp"
#include "platform/portable.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

using json = nlohmann::json;

struct ShoalSpec {
    int numFish = 3;
    Vec3 at{0, -20, 0};
    Vec3 swimLimits{5, 5, 5};
    int waterLevel = 0;
    Vec3 goalActual;
    float maxSpeed = 1.5f;
};

class Shoals : public ::testing::Test {
protected:
    void SetUp() override { Engine::get().reset(); }
    void TearDown() override { Engine::get().reset(); }

    ShoalManager* Load(const ShoalSpec& s, uint64_t seed = 3) {
        random::initState(seed);
        json fields = {{"numFish", s.numFish},
                       {"swimLimits", {s.swimLimits.x, s.swimLimits.y, s.swimLimits.z}},
                       {"waterLevel", s.waterLevel},
                       {"goalActual", {s.goalActual.x, s.goalActual.y, s.goalActual.z}},
                       {"maxSpeed", s.maxSpeed}};
        SceneLoader::loadSceneFromText(
            json{{"objects", json::array({{{"name", "Shoal"},
                                          {"position", {s.at.x, s.at.y, s.at.z}},
                                          {"components", json::array({{{"type", "ShoalManager"}, {"fields", fields}}})}}})}}
                .dump(),
            "shoal_test.json", "shoal_test");
        auto* m = findObject("Shoal")->getComponent<ShoalManager>();
        m->fish = {"tiny_fish", SceneLoader::templateFromText(R"({ "object": { "name": "tiny_fish" } })", "tiny_fish")};
        return m;
    }
    static void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(dt);
    }
    static Shoal* FishOf(ShoalManager* m, size_t i) { return m->allFish[i]->getComponent<Shoal>(); }
};

TEST_F(Shoals, FishHeadForTheStartingGoalUntilTheFirstChoiceAtFiveSeconds) {
    ShoalManager* m = Load({.numFish = 4, .swimLimits = {30, 5, 30}, .goalActual = {3, -40, 7}});
    Frames(1);
    ASSERT_EQ(m->allFish.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Vec3 p = m->allFish[i]->position();
        EXPECT_EQ(m->allFish[i]->name(), "tiny_fish(Clone)");
        // Placed in the box round the manager (one frame of swimming ago).
        EXPECT_LE(std::fabs(p.x), 30.1f);
        EXPECT_GE(p.y, -25.1f);
        EXPECT_LE(p.y, -14.9f);
        Shoal* f = FishOf(m, i);
        EXPECT_EQ(f->manager.get(), m);
        EXPECT_GE(f->speed, 1.0f);
        EXPECT_LE(f->speed, 1.5f);
    }
    // 4.9 s in: still the starting goal; every fish far from the others steers straight at it.
    for (int k = 0; k < 293; ++k) {
        Frames(1);
        for (size_t i = 0; i < 4; ++i) {
            Shoal* f = FishOf(m, i);
            const Vec3 own = f->object().position();
            if (own.y > -2.0f) continue;
            if (m->PushOn(i, own) == Vec3{}) {
                EXPECT_EQ(f->Direction(), (Vec3{3, -40, 7} - own));
            }
        }
    }
    EXPECT_EQ(m->goalActual, (Vec3{3, -40, 7}));
    Frames(8);  // past 5 s: the first choice, one of the two candidates, and 4 to 6 s to the next
    EXPECT_TRUE(m->goalActual == m->goal1 || m->goalActual == m->goal2);
    EXPECT_NE(m->goalActual, (Vec3{3, -40, 7}));
    EXPECT_TRUE(m->timer > 3.8f && m->timer < 6.0f) << m->timer;
}

TEST_F(Shoals, FishCloserThanOneUnitPushByTheFullDifference) {
    ShoalManager* m = Load({.numFish = 3, .at = {0, -50, 0}, .goalActual = {0, -50, 100}});
    Frames(1);
    struct Case {
        const char* what;
        Vec3 b, c;     // where the other two fish are; the first is at the origin of the test
        Vec3 push;     // on the first fish
    };
    const Vec3 o{0, -50, 0};
    const Case cases[] = {
        {"one close fish", o + Vec3{0.5f, 0, 0}, o + Vec3{0, 10, 0}, {-0.5f, 0, 0}},
        {"just inside", o + Vec3{0, 0, 0.999f}, o + Vec3{0, 10, 0}, {0, 0, -0.999f}},
        {"exactly one unit does not push", o + Vec3{1, 0, 0}, o + Vec3{0, 10, 0}, {0, 0, 0}},
        {"two close fish add up", o + Vec3{0.3f, 0.4f, 0}, o + Vec3{-0.6f, 0, 0}, {0.3f, -0.4f, 0}},
        {"on the same spot: nothing to push by", o, o + Vec3{0, 10, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool pairwise : {true, false}) {
            SCOPED_TRACE(pairwise ? "pairwise" : "grid");
            m->pairwisePush = pairwise;
            m->allFish[0]->setPosition(o);
            m->allFish[1]->setPosition(c.b);
            m->allFish[2]->setPosition(c.c);
            Frames(1, 0.0f);  // the grid is filed once a frame, from where the fish are
            EXPECT_TRUE(Near(m->PushOn(0, o), c.push, 1e-5f));
            // The push is added to the goal point.
            EXPECT_TRUE(Near(FishOf(m, 0)->Direction(), Vec3{0, -50, 100} + c.push - o, 1e-5f));
        }
    }
}

TEST_F(Shoals, AboveTwoUnitsUnderTheWaterLevelTheHeadingPointsStraightDown) {
    struct Case {
        float y;
        bool down;
    };
    ShoalManager* m = Load({.numFish = 1, .at = {0, 0, 0}, .waterLevel = -3, .goalActual = {0, 10, 50}});
    Frames(1);
    EXPECT_EQ(FishOf(m, 0)->water, -3);
    for (Case c : {Case{-4.9f, true}, Case{-5.0f, false}, Case{-5.1f, false}, Case{0.0f, true}, Case{20.0f, true}}) {
        SCOPED_TRACE(c.y);
        m->allFish[0]->setPosition({1, c.y, 2});
        const Vec3 d = FishOf(m, 0)->Direction();
        EXPECT_EQ(d.y, c.down ? -1.0f : 10.0f - c.y);
        EXPECT_EQ(d.x, -1.0f);
        EXPECT_EQ(d.z, 48.0f);
    }
    // And it does turn down, with the goal above it.
    m->goalActual = {0, 10, 3};
    m->allFish[0]->setPosition({0, -4, 0});
    m->allFish[0]->setRotation(Quat::identity());
    Frames(30);
    EXPECT_LT(m->allFish[0]->forward().y, -0.05f);
}

TEST_F(Shoals, GoalsLieInTheBoxFromAHundredBelowToTheWaterLevel) {
    ShoalManager* m = Load({.numFish = 0, .at = {10, -30, 5}, .swimLimits = {4, 1, 2}, .waterLevel = 25});
    Frames(1);
    EXPECT_EQ(ShoalManager::terrainOffset, -100.0f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        m->NewGoal();
        for (Vec3 g : {m->goal1, m->goal2}) {
            EXPECT_LE(std::fabs(g.x - 10.0f), 4.0f);
            EXPECT_LE(std::fabs(g.z - 5.0f), 2.0f);
            lo = std::min(lo, g.y);
            hi = std::max(hi, g.y);
        }
    }
    // The manager's height - 100 up to its height + waterLevel, not limited by swimLimits.y.
    EXPECT_GE(lo, -130.0f);
    EXPECT_LE(hi, -5.0f);
    EXPECT_LT(lo, -125.0f);
    EXPECT_GT(hi, -10.0f);
    // Over a seabed the goals keep a unit above it: the same draws squeezed into what is left above the sand.
    SceneObject* floor = createObject("Floor");
    floor->setPosition({10, -60, 5});
    floor->addComponent<BoxCollider>()->setSize({40, 2, 40});
    float low = 1e9f;
    for (int i = 0; i < 500; ++i) {
        m->NewGoal();
        low = std::min({low, m->goal1.y, m->goal2.y});
        EXPECT_LE(m->goal1.y, -5.0f);
    }
    EXPECT_GE(low, -58.0f);
    EXPECT_LT(low, -56.0f);
    destroy(floor);
    // goal2 wins about two times out of three.
    int second = 0, choices = 0;
    while (choices < 300) {
        m->timer = 0.001f;
        Frames(1);
        ++choices;
        second += m->goalActual == m->goal2;
    }
    EXPECT_NEAR(second / 300.0, 2.0 / 3.0, 0.1);
}

// Every fish's position and rotation, bit for bit.
std::vector<uint32_t> Snapshot(const ShoalManager* m) {
    std::vector<uint32_t> out;
    for (auto& r : m->allFish) {
        if (!r) {
            out.push_back(0xdeadu);
            continue;
        }
        const Vec3 p = r->position();
        const Quat q = r->rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) out.push_back(portable::bitCast<uint32_t>(v));
    }
    return out;
}

TEST_F(Shoals, TheGridGivesThePlainLoopsResultsBitForBit) {
    // A dense shoal that squeezes onto its goals, with a fish teleported and one removed on the way.
    auto run = [&](bool pairwise) {
        ShoalManager* m = Load({.numFish = 150, .swimLimits = {2.5f, 2, 2.5f}, .waterLevel = 0,
                                .goalActual = {0, -20, 0}, .maxSpeed = 3.0f},
                               11);
        m->pairwisePush = pairwise;
        std::vector<std::vector<uint32_t>> frames;
        for (int k = 0; k < 420; ++k) {
            if (k == 100) m->allFish[5]->setPosition(m->allFish[9]->position() + Vec3{0.2f, 0, 0});
            if (k == 200) destroy(m->allFish[17].get());
            if (k == 250) m->allFish[3]->setPosition({1e7f, 0, 0});
            Frames(1, k % 7 == 0 ? 0.1f : 1.0f / 60.0f);
            frames.push_back(Snapshot(m));
            if (k % 50 == 0) {
                int pushed = 0;
                for (size_t i = 0; i < m->allFish.size(); ++i)
                    if (m->allFish[i]) pushed += m->PushOn(i, m->allFish[i]->position()) != Vec3{};
                EXPECT_GT(pushed, 20) << "frame " << k << ": the shoal is too loose to test the push";
            }
        }
        return frames;
    };
    const auto plain = run(true);
    const auto grid = run(false);
    ASSERT_EQ(plain.size(), grid.size());
    for (size_t k = 0; k < plain.size(); ++k) ASSERT_EQ(plain[k], grid[k]) << "frame " << k;
}

}  // namespace
}  // namespace dive::test

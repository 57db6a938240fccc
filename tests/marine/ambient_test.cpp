// The ambient behaviours, loaded from scene text through the real loader and run frame by frame: the noise
// wobble and its clocks, the drift in the parent's space, the spin, random clip starts and timed removal.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "marine/ambient_behaviours.hpp"
#include "marine/random_motion.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

using json = nlohmann::json;

class Ambient : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        random::initState(7);
    }
    void TearDown() override { Engine::get().reset(); }
    // One object "Thing" (optionally under a parent "Holder") carrying the given components.
    void Load(json components, Vec3 at = {1, 2, 3}, bool withParent = false) {
        json thing = {{"name", "Thing"}, {"position", {at.x, at.y, at.z}}, {"components", components}};
        json root = withParent ? json{{"name", "Holder"}, {"children", json::array({thing})}} : thing;
        SceneLoader::loadSceneFromText(json{{"objects", json::array({root})}}.dump(), "ambient.json", "ambient");
        thing_ = findObject(withParent ? "Holder/Thing" : "Thing");
        ASSERT_NE(thing_, nullptr);
    }
    static void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(dt);
    }
    SceneObject* thing_ = nullptr;
};

TEST_F(Ambient, RandomMotionWandersOnThePositiveSideOfItsRestAndHoldsStillWithoutAmplitude) {
    struct Case {
        float amplitude;
        Vec3 scale;
    };
    for (Case c : {Case{0.0f, {1, 1, 1}}, Case{0.5f, {1, 1, 1}}, Case{2.0f, {1, 0, 0.5f}}}) {
        SCOPED_TRACE(c.amplitude);
        Load({{{"type", "RandomMotion"},
               {"fields", {{"positionAmplitude", c.amplitude}, {"positionScale", {c.scale.x, c.scale.y, c.scale.z}},
                           {"positionFrequency", 2.0}}}}});
        const Vec3 rest{1, 2, 3};
        const Vec3 reach = Vec3::scale(c.scale, Vec3::one() * c.amplitude * RandomMotion::fbmNorm);
        Vec3 lo = rest + reach, hi = rest;
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            const Vec3 p = thing_->localPosition();
            lo = Vec3::min(lo, p);
            hi = Vec3::max(hi, p);
        }
        // Noise near 0..1: about [rest, rest + reach], with a little slack for the noise's overshoot.
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(lo[a], rest[a] - 0.15f * reach[a] - 1e-6f) << "axis " << a;
            EXPECT_LE(hi[a], rest[a] + 1.15f * reach[a] + 1e-6f) << "axis " << a;
        }
        if (c.amplitude == 0.0f) {
            EXPECT_EQ(thing_->localPosition(), rest);
        }
        if (c.amplitude == 2.0f) {
            EXPECT_GT(hi.x - lo.x, 0.3f * reach.x);  // it really moves
            EXPECT_EQ(lo.y, rest.y);                 // a zero scale holds that axis
        }
    }
}

TEST_F(Ambient, RandomMotionClocksStartApartAndKeepTheirValuesWhileDisabled) {
    Load({{{"type", "RandomMotion"}}});
    Frames(1);
    auto* m = thing_->getComponent<RandomMotion>();
    for (float t : m->time) {
        EXPECT_GE(t, -10000.0f);
        EXPECT_LE(t, 0.5f);
    }
    EXPECT_NE(m->time[0], m->time[1]);
    EXPECT_NE(m->time[1], m->time[2]);
    Frames(10);
    const auto before = m->time;
    m->setEnabled(false);
    Frames(30);
    EXPECT_EQ(m->time, before);
    // Moved while off: the new resting place is taken when it comes back, and the clocks go on from where they
    // stopped.
    thing_->setLocalPosition({10, 0, 0});
    m->setEnabled(true);
    EXPECT_EQ(m->initialPosition, (Vec3{10, 0, 0}));
    Frames(1);
    EXPECT_NEAR(m->time[0], before[0] + 0.02f * m->positionFrequency, 1e-2f);
    EXPECT_EQ(m->time[3], before[3]);  // only the first three run
    // Deactivating the object counts as disabling it.
    thing_->setActive(false);
    thing_->setLocalPosition({20, 0, 0});
    thing_->setActive(true);
    EXPECT_EQ(m->initialPosition, (Vec3{20, 0, 0}));
}

TEST_F(Ambient, MoveForwardDriftsAlongTheParentsBackwardAxis) {
    Load({{{"type", "MoveForward"}}}, {0, 0, 0}, true);
    SceneObject* holder = findObject("Holder");
    holder->setEulerAngles({0, 90, 0});  // the parent's -z is the world's -x
    Frames(50);                          // one second
    EXPECT_TRUE(Near(thing_->localPosition(), {0, 0, -1}, 1e-4f));
    EXPECT_TRUE(Near(thing_->position(), {-1, 0, 0}, 1e-4f));
    // It moves with the parent, too.
    holder->setPosition({0, 5, 0});
    EXPECT_TRUE(Near(thing_->position(), {-1, 5, 0}, 1e-4f));
}

TEST_F(Ambient, RotateSpinsAboutTheVerticalAndOverwritesOtherTurns) {
    Load({{{"type", "Rotate"}}}, {0, 0, 0});
    thing_->setEulerAngles({20, 10, 0});
    Frames(1);  // start takes the angles, then the first step turns by 2 degrees
    Frames(49);
    EXPECT_TRUE(Near(thing_->eulerAngles(), {20, 110, 0}, 1e-2f));
    thing_->setEulerAngles({0, 0, 45});  // someone else turns it: the spinner's own angle wins
    Frames(1);
    EXPECT_TRUE(Near(thing_->eulerAngles(), {20, 112, 0}, 1e-2f));
    Frames(500);  // ten more seconds: 1000 degrees on, kept within a turn
    auto* r = thing_->getComponent<Rotate>();
    EXPECT_GE(r->angle.y, 0.0f);
    EXPECT_LT(r->angle.y, 360.0f);
    EXPECT_NEAR(r->angle.y, std::fmod(112.0f + 1000.0f, 360.0f), 0.05f);
}

TEST_F(Ambient, RandomAnimationStartPutsEveryClipZeroOneOrTwoSecondsInAndLeavesAPlayerWithoutClipsAlone) {
    Load({{{"type", "ClipPlayer"}, {"fields", {{"playAutomatically", false}}}}, {{"type", "RandomAnimationStart"}}});
    const Rng before = random::engine();
    Frames(1);
    Rng after = random::engine();
    Rng expected = before;
    EXPECT_EQ(after.next(), expected.next()) << "no clips: no draws, nothing changed";
    EXPECT_TRUE(thing_->getComponent<ClipPlayer>()->states().empty());

    // Alike plants with three clips each: whole seconds only, and not all the same.
    std::set<double> seen;
    for (int plant = 0; plant < 8; ++plant) {
        SceneObject* o = createObject("Plant");
        auto* p = o->addComponent<ClipPlayer>();
        p->playAutomatically = false;
        for (const char* n : {"sway", "bend", "close"}) {
            ClipDef c;
            c.name = n;
            c.wrap = ClipWrap::Loop;
            c.length = 4.0f;
            c.tracks.push_back({"", {{0, {}}, {4, {0, 1, 0}}}, {}, {}});
            p->clips.push_back(c);
        }
        o->addComponent<RandomAnimationStart>();
        Frames(1);
        for (auto& s : p->states()) {
            EXPECT_TRUE(s.time == 0.0 || s.time == 1.0 || s.time == 2.0) << s.time;
            seen.insert(s.time);
        }
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(Ambient, DestroyTimedRemovesItsObjectAfterItsTime) {
    Load({{{"type", "DestroyTimed"}, {"fields", {{"time", 0.5}}}}, {{"type", "DisableCollisions"}}});
    Ref<SceneObject> h(thing_);
    Frames(24);  // 0.48 s
    EXPECT_TRUE(h);
    Frames(2);
    EXPECT_FALSE(h);
}

}  // namespace
}  // namespace dive::test

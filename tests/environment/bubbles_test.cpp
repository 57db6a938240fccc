// Bubble generators and the bubbles they release.
#include "environment/bubbles.hpp"

#include "light_scene.hpp"
#include "platform/physics/physics_body.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

class BubblesTest : public LightSceneTest {
protected:
    // A generator at (1, -10, 2) releasing the game's bubble template; `fields` override its settings.
    void Build(json fields) {
        json gen = {{"bubble", "bubble"}, {"radius", 0.0}};
        gen.update(fields);
        Load({SoundServices(), ViewRig({0, -5, -10}, {0, 0, 0}, 70, {90, 0, 0}),
              json{{"name", "Body"},
                   {"components",
                    {{{"type", "PhysicsBody"}, {"fields", {{"useGravity", false}, {"mass", 1.0}}}},
                     {{"type", "CapsuleCollider"}}}}},
              json{{"name", "Gen"}, {"position", {1, -10, 2}}, {"components", {{{"type", "BubbleGenerator"}, {"fields", gen}}}}}});
        generator = Find<BubbleGenerator>("Gen");
        ASSERT_TRUE(generator);
    }
    static std::vector<SceneObject*> Released() { return Named("Bubble(Clone)"); }
    BubbleGenerator* generator = nullptr;
};

// The generator waits for the dive clock; reaching the delay exactly is already enough.
TEST_F(BubblesTest, StartsOnceTheDiveHasLastedTheDelay) {
    Build({{"delayToActivate", 2.0}});
    Modes()->diveTime = 1.99f;
    game->frames(3);
    EXPECT_TRUE(Released().empty());
    Modes()->diveTime = 2.0f;
    game->frames(1);
    EXPECT_EQ(Released().size(), 1u) << "the first burst comes in the first active frame";
    EXPECT_GE(generator->time, 1.0f);
    EXPECT_LE(generator->time, 5.0f);
}

TEST_F(BubblesTest, AnEmptyBurstStillBubblesAudiblyAndDrawsAPause) {
    Build({{"delayToActivate", 0.0}, {"maxCount", 0}, {"playsound", true}, {"minTime", 0.5}, {"maxTime", 0.5}});
    game->frames(1);
    EXPECT_TRUE(Released().empty());
    EXPECT_EQ(Starts("bubble0") + Starts("bubble1"), 1);
    EXPECT_EQ(generator->time, 0.5f) << "a fixed pause when both bounds agree";
    // The next burst comes when the pause has run out: 32 steps of 1/64 s bring it to 0, the next below.
    game->frames(32);
    EXPECT_EQ(Starts("bubble0") + Starts("bubble1"), 1);
    game->frames(1);
    EXPECT_EQ(Starts("bubble0") + Starts("bubble1"), 2);
}

TEST_F(BubblesTest, BurstsAreSizedMirroredAndPlacedAtTheReleasePoint) {
    Build({{"delayToActivate", 0.0}, {"maxCount", 60}, {"minSize", 2.0}, {"maxSize", 3.0}, {"radius", 0.5},
           {"forward", 4.0}, {"animSpeed", 2.5}});
    findObject("Gen")->setEulerAngles({0, 90, 0});  // forward is +x
    game->frames(1);
    const auto bubbles = Released();
    ASSERT_EQ(bubbles.size(), 60u);
    int mirrored = 0;
    for (SceneObject* b : bubbles) {
        // Measured before the first frame of growth of the bubble itself is the only exact moment; afterwards
        // the scale has grown by half a step.
        const Vec3 s = b->localScale();
        mirrored += s.x < 0;
        EXPECT_GE(s.y, 2.0f);
        EXPECT_LE(s.y, 3.0f * 1.01f);
        EXPECT_NEAR(std::fabs(s.x), s.y, 1e-5f);
        EXPECT_LE((b->position() - Vec3(5, -10, 2)).length(), 0.5f + 0.05f);
        EXPECT_EQ(b->getComponent<Bubbles>()->animSpeed, 2.5f);
        EXPECT_TRUE(b->activeInTree());
    }
    // 49 chances in 100 each.
    EXPECT_GT(mirrored, 10);
    EXPECT_LT(mirrored, 50);
}

// Without a body a bubble rises straight up; with one it takes the body's velocity along the ground.
TEST_F(BubblesTest, BubblesDriftWithTheBodyAndRise) {
    for (bool withBody : {false, true}) {
        SCOPED_TRACE(withBody);
        Build({{"delayToActivate", 0.0}, {"maxTime", 100.0}, {"minTime", 100.0}});
        if (withBody) {
            generator->body = findObject("Body");
            findObject("Body")->getComponent<PhysicsBody>()->setVelocity({2, -1, 0});
        }
        game->frames(1);
        ASSERT_EQ(Released().size(), 1u);
        SceneObject* b = Released()[0];
        Bubbles* bubble = b->getComponent<Bubbles>();
        EXPECT_EQ(bubble->velocity, withBody ? Vec3(2, 0, 0) : Vec3{});
        const Vec3 start = b->position();
        game->frames(32);
        const Vec3 moved = b->position() - start;
        EXPECT_NEAR(moved.x, withBody ? 1.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
        EXPECT_NEAR(moved.y, bubble->speed * 10.0f * 0.5f, 1e-3f);
        EXPECT_GE(bubble->speed, bubble->minSpeed);
        EXPECT_LE(bubble->speed, bubble->maxSpeed);
    }
}

// Four sprites at speed 0.02 and animation speed 1 advance three frames a second: the last sprite from 1 s, the
// fade from 4/3 s, one unit of alpha a second, and the bubble goes in the first frame its alpha is 0 or less.
TEST_F(BubblesTest, ABubblePlaysItsFramesThenFadesAndGoes) {
    Build({{"delayToActivate", 100.0}});
    SceneObject* o = createObject("Probe");
    o->setPosition({0, -10, 0});
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->color = Color(1, 1, 1, 0.5f);
    auto* b = o->addComponent<Bubbles>();
    const std::vector<TexturePtr> pictures = makeBubbleFrames(8, 4);
    b->sprites.clear();
    for (const TexturePtr& t : pictures) b->sprites.push_back(Sprite{t});
    game->frames(1);  // starts it: the speed is drawn
    b->speed = 0.02f;
    b->frame = 0.0f;
    o->setLocalScale(Vec3::one());
    auto shown = [&] {
        for (int i = 0; i < 4; ++i)
            if (sr->sprite.texture == pictures[static_cast<size_t>(i)]) return i;
        return -1;
    };
    struct Check {
        int steps;  // of 1/64 s, from the reset above
        int sprite;
        float alpha;
    };
    int done = 0;
    for (Check c : {Check{10, 0, 0.5f}, Check{22, 1, 0.5f}, Check{63, 2, 0.5f}, Check{65, 3, 0.5f}, Check{85, 3, 0.5f},
                    Check{86, 3, 0.5f - kLightStep}}) {
        game->frames(c.steps - done);
        done = c.steps;
        SCOPED_TRACE(c.steps);
        EXPECT_EQ(shown(), c.sprite);
        EXPECT_NEAR(sr->color.a, c.alpha, 1e-4f);
    }
    // Half a size more each second, compounding: after 86 steps (1 + 1/128)^86.
    EXPECT_NEAR(o->localScale().x, std::pow(1.0f + kLightStep * 0.5f, 86.0f), 1e-3f);
    // Alpha 0.5 lasts 32 steps of fading; the next frame removes it.
    game->frames(31);
    EXPECT_EQ(Named("Probe").size(), 1u);
    EXPECT_EQ(sr->color.a, 0.0f);
    game->frames(1);
    EXPECT_TRUE(Named("Probe").empty());
}

// A positive liveTime counts active time only; then the generator takes itself away and its object stays.
TEST_F(BubblesTest, AGeneratorWithALiveTimeRemovesItself) {
    Build({{"delayToActivate", 1.0}, {"liveTime", 0.25}, {"minTime", 10.0}, {"maxTime", 10.0}});
    game->frames(20);
    EXPECT_EQ(generator->liveTime, 0.25f) << "waiting does not count";
    Modes()->diveTime = 1.0f;
    game->frames(15);
    EXPECT_TRUE(findObject("Gen")->getComponent<BubbleGenerator>());
    game->frames(1);
    EXPECT_EQ(findObject("Gen")->getComponent<BubbleGenerator>(), nullptr);
    EXPECT_TRUE(findObject("Gen"));
    EXPECT_EQ(Released().size(), 1u);
}

}  // namespace
}  // namespace dive::test

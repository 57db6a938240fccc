// The jump from the boat and the hand-over to the swimmer.
#include "diver/floater.hpp"
#include "diver/third_person_swimmer.hpp"
#include "flow/third_person_swimmer_controller.hpp"
#include "mode_scene.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_body.hpp"

namespace dive::test {
namespace {

class JumpFromTheBoat : public ModeSceneTest {
protected:
    void SetUp() override {
        ModeSceneTest::SetUp();
        json diver = {
            {"name", "Diver"},
            {"position", {1, 0.75, -2}},
            {"components",
             {{{"type", "AnimationController"}, {"fields", {{"controller", "diver_boat"}}}},
              {{"type", "PhysicsBody"}, {"fields", {{"isKinematic", true}, {"useGravity", false}}}},
              {{"type", "CapsuleCollider"}, {"enabled", false}, {"fields", {{"center", {0, 0.9, 0}}, {"height", 1.8}}}},
              {{"type", "Floater"}},
              {{"type", "ThirdPersonSwimmer"}, {"enabled", false}},
              {{"type", "ThirdPersonSwimmerController"}, {"enabled", false}},
              {{"type", "DiveOffBoat"}, {"fields", {{"movemenetController", "diver"}}}}}}};
        // The boat lies turned, so the diver's local slide and the world differ.
        json boat = {{"name", "Boat"}, {"position", {5, 0, 3}}, {"rotation", {0, 90, 0}}, {"children", {diver}}};
        Load(Join({Services(), boat}));
        diver_ = findObject("Boat/Diver");
        ASSERT_TRUE(diver_);
        jump = diver_->getComponent<DiveOffBoat>();
    }
    SceneObject* diver_ = nullptr;
    DiveOffBoat* jump = nullptr;
};

TEST_F(JumpFromTheBoat, TheJumpBeginsAtOnceAndTheDiverSlidesOffFasterAndFaster) {
    game->frames(1);
    EXPECT_EQ(DiveOffBoat::instance.get(), jump);
    EXPECT_TRUE(jump->hasDived);
    EXPECT_TRUE(jump->m_Animator->getBool("ShouldDive?"));
    EXPECT_FALSE(jump->m_Animator->applyRootMotion);
    EXPECT_FLOAT_EQ(jump->diveForce, 0.1f + kModeStep);

    // Nothing moves for the first 0.9 s; then the push grows by 10 units a second every second, along the
    // boat's x axis: 5 (t - 0.9)^2 units after t seconds.
    const Vec3 start = diver_->localPosition();
    game->seconds(0.85f);
    EXPECT_EQ(diver_->localPosition(), start);
    game->seconds(0.95f);  // t = 1.8 s
    ASSERT_FALSE(jump->finishedDiving);
    const float t = jump->diveForce - 0.1f;
    const Vec3 moved = diver_->localPosition() - start;
    EXPECT_NEAR(moved.x, 5.0f * (t - 0.9f) * (t - 0.9f), 0.1f);
    EXPECT_EQ(moved.y, 0.0f);
    EXPECT_EQ(moved.z, 0.0f);
}

TEST_F(JumpFromTheBoat, WhenTheAnimationEndsTheSwimmerTakesTheDiverOffTheBoat) {
    auto* body = diver_->getComponent<PhysicsBody>();
    ASSERT_TRUE([&] {
        for (int i = 0; i < 64 * 4; ++i) {
            game->frames(1);
            if (jump->finishedDiving) return true;
        }
        return false;
    }());
    EXPECT_EQ(diver_->parent(), nullptr);
    // Still where the slide left it, in the boat's turned frame: the slide ran along world -z.
    EXPECT_NEAR(diver_->position().x, 5.0f - 2.0f, 1e-3f);
    EXPECT_LT(diver_->position().z, 3.0f - 1.0f - 5.0f);
    EXPECT_NEAR(diver_->position().y, 0.75f, 0.05f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    // The jump's animation carries no motion of its own: the diver drops from where it was, not flung on.
    EXPECT_NEAR(Vec2(body->velocity().x, body->velocity().z).length(), 0.0f, 1e-3f);
    EXPECT_TRUE(diver_->getComponent<CapsuleCollider>()->enabled());
    EXPECT_EQ(jump->m_Animator->asset()->name, "diver");
    EXPECT_TRUE(diver_->getComponent<ThirdPersonSwimmer>()->enabled());
    EXPECT_TRUE(diver_->getComponent<ThirdPersonSwimmerController>()->enabled());
    EXPECT_FALSE(jump->enabled());
    // It stays done: the jump never starts over.
    game->seconds(0.5f);
    EXPECT_TRUE(jump->hasDived);
    EXPECT_TRUE(jump->finishedDiving);
}

}  // namespace
}  // namespace dive::test

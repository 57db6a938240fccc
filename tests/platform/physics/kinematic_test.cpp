// Bodies and their objects in step both ways: kinematic following, moves, teleports, write-back.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

using Sync = PhysicsTest;

TEST_F(Sync, KinematicBodyFollowsItsObjectAndIgnoresGravityAndForces) {
    SceneObject* platform = MakeBox("Platform", {0, 0, 0}, {2, 0.5f, 2});
    auto* body = platform->addComponent<PhysicsBody>();
    body->setKinematic(true);
    for (int i = 1; i <= 10; ++i) {
        platform->setPosition({0.1f * i, 0, 0});
        body->applyForce({0, 1000, 0});
        Step(1);
        // The object is where game code put it, and rays find the body there.
        EXPECT_TRUE(Near(platform->position(), {0.1f * i, 0, 0}, 1e-6f));
        auto hit = Physics::raycast({0.1f * i + 0.9f, 5, 0}, {0, -1, 0});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object.get(), platform);
    }
    // Bullet derives the velocity from the motion, so what stands on it is carried.
    EXPECT_TRUE(Near(body->velocity(), {0.1f / kDt, 0, 0}, 1e-3f));
}

TEST_F(Sync, KinematicMovePushesDynamicBodies) {
    MakeSeabed(0.0f);
    SceneObject* pusher = MakeBox("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    auto* kin = pusher->addComponent<PhysicsBody>();
    kin->setKinematic(true);
    SceneObject* ball = createObject("Ball");
    ball->setPosition({0, 0.5f, 0});
    ball->addComponent<SphereCollider>();
    ball->addComponent<PhysicsBody>();
    Step(10);
    for (int i = 1; i <= 50; ++i) {
        kin->moveTo({-2.0f + 0.05f * i, 0.5f, 0});
        // The object moves during the step, not before.
        EXPECT_NEAR(pusher->position().x, -2.0f + 0.05f * (i - 1), 1e-5f);
        Step(1);
        EXPECT_NEAR(pusher->position().x, -2.0f + 0.05f * i, 1e-5f);
    }
    EXPECT_GT(ball->position().x, 0.4f);
    EXPECT_GT(ball->position().x, pusher->position().x + 0.9f);
}

TEST_F(Sync, SettingADynamicBodysObjectTeleportsItKeepingItsVelocity) {
    SceneObject* ball = createObject("Ball");
    ball->addComponent<SphereCollider>();
    auto* body = ball->addComponent<PhysicsBody>();
    body->setUseGravity(false);
    body->setVelocity({1, 0, 0});
    Step(5);
    ball->setPosition({100, 20, 0});
    Step(1);
    EXPECT_TRUE(Near(ball->position(), {100 + kDt, 20, 0}, 1e-4f));
    EXPECT_TRUE(Near(body->velocity(), {1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Physics::raycast({100, 30, 0}, {0, -1, 0}));
    EXPECT_FALSE(Physics::raycast({0.1f, 30, 0}, {0, -1, 0}));

    // The body's own setter moves both at once.
    body->setPosition({-50, 0, 0});
    EXPECT_TRUE(Near(ball->position(), {-50, 0, 0}, 1e-6f));
    EXPECT_TRUE(Near(body->position(), {-50, 0, 0}, 1e-6f));
    EXPECT_TRUE(Physics::raycast({-50, 10, 0}, {0, -1, 0}));
}

TEST_F(Sync, TurningTheObjectOfALockedBodyIsKeptExactly) {
    // The swimmer turns its own object each step while physics never rotates it.
    MakeSeabed(0.0f);
    SceneObject* diver = MakeDiver({0, 0, 0});
    Step(20);
    Quat turn = Quat::euler(0, 3.0f, 0);
    Quat expect = Quat::identity();
    for (int i = 0; i < 30; ++i) {
        diver->setRotation(diver->rotation() * turn);
        expect = (expect * turn).normalized();
        Step(1);
    }
    EXPECT_EQ(diver->rotation(), expect);
    EXPECT_NEAR(diver->eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(Near(diver->getComponent<PhysicsBody>()->rotation() * Vec3::forward(), {1, 0, 0}, 1e-5f));
}

TEST_F(Sync, MovedStaticCollidersAreMovedBeforeTheNextStepOrOnRequest) {
    SceneObject* rock = MakeBox("Rock", {0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    rock->setPosition({10, 0, 0});
    // Queries see the last synced place until a step or an explicit sync.
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    Physics::syncTransforms();
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_TRUE(Physics::raycast({10, 5, 0}, {0, -1, 0}));
    // A moved parent moves its children's colliders too, and scale reshapes them.
    SceneObject* parent = createObject("Reef");
    rock->setParent(parent);
    parent->setPosition({0, 0, 20});
    parent->setLocalScale({4, 4, 4});
    Step(1);
    auto hit = Physics::raycast({40, 10, 20}, {0, -1, 0});  // local x 10, scaled by 4
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
}

TEST_F(Sync, SwitchingKinematicOffHandsTheObjectToThePhysics) {
    SceneObject* diver = MakeDiver({0, 5, 0});
    auto* body = diver->getComponent<PhysicsBody>();
    body->setKinematic(true);
    Step(10);
    EXPECT_NEAR(diver->position().y, 5.0f, 1e-6f);
    body->setKinematic(false);
    body->setVelocity({2, 0, 0});
    Step(10);
    EXPECT_LT(diver->position().y, 5.0f - 0.5f * kG * 0.04f);
    EXPECT_NEAR(diver->position().x, 2.0f * 10 * kDt, 1e-4f);
}

}  // namespace
}  // namespace dive::test

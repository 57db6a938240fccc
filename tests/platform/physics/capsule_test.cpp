// Capsules reshaped at run time, as the swimmer does when it crouches and when it enters water.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

using Capsule = PhysicsTest;

float TopAt(Vec3 xz) {
    auto hit =
        Physics::raycast({xz.x, 10, xz.z}, {0, -1, 0}, Physics::kInfinity, kAllLayers, QueryTriggers::Ignore);
    return hit ? hit->point.y : -1000.0f;
}

TEST_F(Capsule, HeightCentreAndRadiusChangesTakeEffectAtOnce) {
    MakeSeabed(0.0f);
    SceneObject* diver = MakeDiver({0, 0, 0});
    auto* capsule = diver->getComponent<CapsuleCollider>();
    Step(30);
    EXPECT_NEAR(TopAt({0, 0, 0}), 1.8f, 0.05f);

    // Crouch: half the height, half the centre.
    capsule->setHeight(0.9f);
    capsule->setCenter({0, 0.45f, 0});
    EXPECT_NEAR(TopAt({0, 0, 0}), 0.9f, 0.05f);
    Step(30);
    EXPECT_NEAR(diver->position().y, 0.0f, 0.05f);
    EXPECT_NEAR(TopAt({0, 0, 0}), 0.9f, 0.05f);

    // Wider: a ray that used to miss beside it now hits.
    EXPECT_LT(TopAt({0.6f, 0, 0}), 0.01f);
    capsule->setRadius(0.8f);
    EXPECT_GT(TopAt({0.6f, 0, 0}), 0.1f);

    // Stand up again: the body stays on the ground and keeps standing there.
    capsule->setRadius(0.4f);
    capsule->setHeight(1.8f);
    capsule->setCenter({0, 0.9f, 0});
    Step(30);
    EXPECT_NEAR(diver->position().y, 0.0f, 0.05f);
    EXPECT_NEAR(TopAt({0, 0, 0}), 1.8f, 0.05f);
}

TEST_F(Capsule, DirectionTurnsTheCapsule) {
    SceneObject* o = createObject("Swimmer");
    auto* capsule = o->addComponent<CapsuleCollider>();
    capsule->setHeight(3.0f);
    capsule->setRadius(0.5f);
    EXPECT_NEAR(TopAt({0, 0, 0}), 1.5f, 1e-3f);
    capsule->setDirection(CapsuleCollider::Direction::Z);
    EXPECT_NEAR(TopAt({0, 0, 0}), 0.5f, 1e-3f);
    EXPECT_NEAR(TopAt({0, 0, 1.2f}), std::sqrt(0.25f - 0.04f), 1e-3f);
    EXPECT_LT(TopAt({1.2f, 0, 0}), -100.0f);
}

TEST_F(Capsule, ReshapingKeepsTheBodyMovingAndItsObjectInPlace) {
    SceneObject* diver = MakeDiver({0, -10, 0});
    auto* body = diver->getComponent<PhysicsBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, 2});
    Step(5);
    Vec3 before = diver->position();
    // The automatic centre of mass moves with the capsule; the object must not jump.
    auto* capsule = diver->getComponent<CapsuleCollider>();
    capsule->setCenter({0, 0.3f, 0});
    capsule->setHeight(0.6f);
    EXPECT_TRUE(Near(body->position(), before, 1e-5f));
    EXPECT_TRUE(Near(body->centerOfMass(), {0, 0.3f, 0}, 1e-5f));
    Step(1);
    EXPECT_TRUE(Near(diver->position(), before + Vec3{0, 0, 2 * kDt}, 1e-4f));
    EXPECT_TRUE(Near(body->velocity(), {0, 0, 2}, 1e-5f));
}

TEST_F(Capsule, SettingTheSameValuesEveryStepRebuildsNothing) {
    MakeSeabed(0.0f);
    SceneObject* diver = MakeDiver({0, 0, 0});
    auto* capsule = diver->getComponent<CapsuleCollider>();
    auto* body = diver->getComponent<PhysicsBody>();
    Step(30);
    // Resting contact survives only if the body is not taken out and put back every step.
    for (int i = 0; i < 30; ++i) {
        capsule->setHeight(1.8f);
        capsule->setCenter({0, 0.9f, 0});
        Step(1);
        EXPECT_LT(std::fabs(body->velocity().y), 0.05f);
    }
    EXPECT_NEAR(diver->position().y, 0.0f, 0.02f);
}

}  // namespace
}  // namespace dive::test

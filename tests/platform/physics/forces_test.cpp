// Forces in each mode, forces at points, torques, locks and the centre of mass.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

using Forces = PhysicsTest;

PhysicsBody* FreeCube(Vec3 at, float mass) {
    SceneObject* o = MakeBox("Cube", at, {1, 1, 1});
    auto* body = o->addComponent<PhysicsBody>();
    body->setMass(mass);
    body->setUseGravity(false);
    body->setAngularDrag(0.0f);
    return body;
}

struct ModeCase {
    Push mode;
    float mass;
    float push;
    // Expected change of velocity: right after the call, and after one step.
    float atOnce;
    float afterStep;
};

TEST_F(Forces, EachModeChangesVelocityAsDocumented) {
    const ModeCase cases[] = {
        {Push::Steady, 2.0f, 10.0f, 0.0f, 10.0f / 2.0f * kDt},
        {Push::Steady, 5.0f, 10.0f, 0.0f, 10.0f / 5.0f * kDt},
        {Push::SteadyMassless, 2.0f, 10.0f, 0.0f, 10.0f * kDt},
        {Push::SteadyMassless, 5.0f, 10.0f, 0.0f, 10.0f * kDt},
        {Push::Kick, 2.0f, 10.0f, 5.0f, 5.0f},
        {Push::Kick, 5.0f, 10.0f, 2.0f, 2.0f},
        {Push::KickMassless, 2.0f, 10.0f, 10.0f, 10.0f},
        {Push::KickMassless, 5.0f, 10.0f, 10.0f, 10.0f},
    };
    for (const ModeCase& c : cases) {
        Restart();
        PhysicsBody* body = FreeCube({0, 0, 0}, c.mass);
        body->applyForce({c.push, 0, 0}, c.mode);
        EXPECT_NEAR(body->velocity().x, c.atOnce, 1e-5f) << "mode " << int(c.mode) << " mass " << c.mass;
        Step(1);
        EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-5f) << "mode " << int(c.mode) << " mass " << c.mass;
        EXPECT_NEAR(body->object().position().x, c.afterStep * kDt, 1e-5f);
        // A force lasts one step only.
        Step(1);
        EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-5f);
        EXPECT_EQ(body->angularVelocity(), Vec3{});
    }
}

TEST_F(Forces, ForceAtAPointAlsoTurnsTheBody) {
    // A unit cube of 1 kg: inertia 1/6 about every axis through its centre.
    PhysicsBody* body = FreeCube({0, 0, 0}, 1.0f);
    EXPECT_TRUE(Near(body->inertiaTensor(), Vec3{1, 1, 1} / 6.0f, 1e-5f));
    Vec3 arm{0.5f, 0, 0}, force{0, 10, 0};
    body->applyForceAtPoint(force, arm, Push::Steady);
    Step(1);
    Vec3 torque = Vec3::cross(arm, force);
    EXPECT_TRUE(Near(body->angularVelocity(), torque * 6.0f * kDt, 1e-4f));
    EXPECT_NEAR(body->velocity().y, 10.0f * kDt, 1e-5f);

    // The material at the push point moves faster than the centre.
    Vec3 p = body->object().localToWorldPoint(arm);
    Vec3 expect = body->velocity() + Vec3::cross(body->angularVelocity(), p - body->worldCenterOfMass());
    EXPECT_TRUE(Near(body->velocityAtPoint(p), expect, 1e-5f));
    EXPECT_GT(body->velocityAtPoint(p).y, body->velocity().y);
}

TEST_F(Forces, PushThroughTheCentreDoesNotTurnAndOppositeArmsTurnOppositeWays) {
    PhysicsBody* centred = FreeCube({0, 0, 0}, 1.0f);
    PhysicsBody* left = FreeCube({5, 0, 0}, 1.0f);
    PhysicsBody* right = FreeCube({10, 0, 0}, 1.0f);
    centred->applyForceAtPoint({0, 0, 10}, {0, 0, 0}, Push::Kick);
    left->applyForceAtPoint({0, 0, 10}, {4.5f, 0, 0}, Push::Kick);
    right->applyForceAtPoint({0, 0, 10}, {10.5f, 0, 0}, Push::Kick);
    EXPECT_EQ(centred->angularVelocity(), Vec3{});
    // Impulses act at once: w = I^-1 (r x J).
    EXPECT_TRUE(Near(left->angularVelocity(), Vec3::cross({-0.5f, 0, 0}, {0, 0, 10}) * 6.0f, 1e-4f));
    EXPECT_TRUE(Near(right->angularVelocity(), -left->angularVelocity(), 1e-4f));
    EXPECT_TRUE(Near(left->velocity(), {0, 0, 10}, 1e-5f));
}

TEST_F(Forces, TorqueModes) {
    struct Case {
        Push mode;
        float expectAfterStep;
    };
    // Inertia 1/6 (unit cube, 1 kg), torque 1 about y.
    for (Case c : {Case{Push::Steady, 6.0f * kDt}, Case{Push::SteadyMassless, kDt},
                   Case{Push::Kick, 6.0f}, Case{Push::KickMassless, 1.0f}}) {
        Restart();
        PhysicsBody* body = FreeCube({0, 0, 0}, 1.0f);
        body->applyTorque({0, 1, 0}, c.mode);
        Step(1);
        EXPECT_NEAR(body->angularVelocity().y, c.expectAfterStep, 1e-4f) << "mode " << int(c.mode);
        EXPECT_GT(body->object().eulerAngles().y, 0.0f);
    }
}

TEST_F(Forces, FrozenAxesDoNotMove) {
    PhysicsBody* body = FreeCube({0, 0, 0}, 1.0f);
    body->setConstraints(BodyConstraints::LockMoveY | BodyConstraints::LockTurn);
    EXPECT_TRUE(body->turnLocked());
    body->applyForceAtPoint({3, 10, 0}, {0.5f, 0.5f, 0}, Push::Kick);
    body->applyTorque({5, 5, 5}, Push::KickMassless);
    body->setVelocity({1, 7, 0});
    Step(5);
    EXPECT_EQ(body->angularVelocity(), Vec3{});
    EXPECT_EQ(body->object().rotation(), Quat::identity());
    EXPECT_EQ(body->velocity().y, 0.0f);
    EXPECT_EQ(body->object().position().y, 0.0f);
    EXPECT_NEAR(body->object().position().x, 5 * kDt, 1e-5f);
}

TEST_F(Forces, RelativeForceFollowsTheBodysAxes) {
    PhysicsBody* body = FreeCube({0, 0, 0}, 1.0f);
    body->object().setRotation(Quat::euler(0, 90, 0));
    body->applyLocalForce({0, 0, 1}, Push::KickMassless);  // local forward is world +x after the turn
    EXPECT_TRUE(Near(body->velocity(), {1, 0, 0}, 1e-5f));
}

TEST_F(Forces, CentreOfMassCanBeSetAndMovesThePivot) {
    PhysicsBody* body = FreeCube({2, 0, 0}, 1.0f);
    EXPECT_TRUE(body->automaticCenterOfMass());
    EXPECT_TRUE(Near(body->centerOfMass(), {}, 1e-6f));
    body->setCenterOfMass({0.5f, 0, 0});
    EXPECT_FALSE(body->automaticCenterOfMass());
    EXPECT_TRUE(Near(body->worldCenterOfMass(), {2.5f, 0, 0}, 1e-5f));
    // Parallel axes: 1/6 + m d^2 about y and z, unchanged about x.
    EXPECT_TRUE(Near(body->inertiaTensor(), {1.0f / 6.0f, 1.0f / 6.0f + 0.25f, 1.0f / 6.0f + 0.25f}, 1e-5f));

    // Pushing the object's origin is now off centre.
    body->applyForceAtPoint({0, 1, 0}, {2, 0, 0}, Push::Kick);
    EXPECT_TRUE(Near(body->angularVelocity(), Vec3{0, 0, -0.5f} / (1.0f / 6.0f + 0.25f), 1e-4f));
    // The object's origin keeps its place relative to the centre of mass while the body moves.
    Step(10);
    Vec3 offset = body->object().rotation() * Vec3{0.5f, 0, 0};
    EXPECT_TRUE(Near(body->worldCenterOfMass() - body->object().position(), offset, 1e-4f));

    body->resetCenterOfMass();
    EXPECT_TRUE(Near(body->centerOfMass(), {}, 1e-5f));
}

TEST_F(Forces, AutomaticCentreOfMassComesFromTheColliders) {
    SceneObject* raft = createObject("Raft");
    auto* body = raft->addComponent<PhysicsBody>();
    body->setUseGravity(true);
    SceneObject* float1 = MakeBox("FloatA", {0, 0, 0}, {1, 1, 1});
    SceneObject* float2 = MakeBox("FloatB", {3, 0, 0}, {1, 1, 1});
    SceneObject* heavy = MakeBox("Keel", {6, 0, 0}, {2, 1, 1});  // twice the volume
    for (SceneObject* o : {float1, float2, heavy}) o->setParent(raft);
    // Volume-weighted: (0 * 1 + 3 * 1 + 6 * 2) / 4.
    EXPECT_TRUE(Near(body->centerOfMass(), {3.75f, 0, 0}, 1e-5f));
    EXPECT_EQ(float1->getComponent<BoxCollider>()->attachedBody(), body);
    // Falling straight down without turning: gravity acts at the centre of mass.
    Step(20);
    EXPECT_TRUE(Near(body->angularVelocity(), {}, 1e-6f));
    EXPECT_LT(raft->position().y, -0.1f);
}

}  // namespace
}  // namespace dive::test

// Falling, landing and the per-body gravity and drag settings.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

using Gravity = PhysicsTest;

TEST_F(Gravity, FreeFallFollowsTheFixedStepExactly) {
    SceneObject* ball = createObject("Ball");
    ball->setPosition({0, 10, 0});
    ball->addComponent<SphereCollider>();
    auto* body = ball->addComponent<PhysicsBody>();

    const int n = 25;
    Step(n);
    // Semi-implicit Euler at 0.02 s: v_n = -g dt n, y_n = y0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(body->velocity().y, -kG * kDt * n, 1e-4f);
    // For n = 25 this gives 10 - 9.81 * 0.0004 * 325 = 8.7247, with a velocity of -4.905. Moving
    // the body before updating its velocity would put 300 in place of 325 and end about 0.1 m
    // higher, far outside the tolerance. The match also needs the default drag to be zero.
    EXPECT_NEAR(ball->position().y, 10.0f - kG * kDt * kDt * n * (n + 1) / 2.0f, 1e-4f);
    EXPECT_NEAR(ball->position().x, 0.0f, 1e-6f);
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -9.81f, 0}));
}

struct GroundCase {
    const char* name;
    // Called from the test body, so the ground is built after SetUp() has reset the engine and
    // installed physics. As a plain function pointer it takes only lambdas that capture nothing.
    SceneObject* (*make)();
};

class LandsOn : public PhysicsTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(LandsOn, DiverComesToRestStandingOnTheSurface) {
    GetParam().make();
    SceneObject* diver = MakeDiver({3, 2.5f, -4});
    auto* body = diver->getComponent<PhysicsBody>();

    // A fall of 2.5 m takes about 0.71 s, or 36 steps, so 150 steps leave over two seconds to
    // settle. The capsule is 1.8 m high and centred 0.9 m up, so its lowest point is the object's
    // origin and y should end at 0.
    Step(150);
    EXPECT_NEAR(diver->position().y, 0.0f, 0.05f) << GetParam().name;
    EXPECT_NEAR(diver->position().x, 3.0f, 0.01f);
    EXPECT_NEAR(diver->position().z, -4.0f, 0.01f);
    EXPECT_LT(body->velocity().length(), 0.05f);
    // Locked rotation: the landing never tips the diver over.
    EXPECT_EQ(diver->rotation(), Quat::identity());
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, LandsOn,
    ::testing::Values(GroundCase{"box", [] { return MakeSeabed(0.0f); }},
                      GroundCase{"heightfield",
                                 [] { return MakeTerrain(20.0f, 41, [](float, float) { return 0.0f; }); }},
                      GroundCase{"mesh", [] { return MakeMeshFloor(20.0f, 0.0f); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Gravity, GravitySwitchAndWorldGravity) {
    SceneObject* a = createObject("Floating");
    a->setPosition({0, 5, 0});
    a->addComponent<SphereCollider>();
    auto* floating = a->addComponent<PhysicsBody>();
    floating->setUseGravity(false);
    SceneObject* b = createObject("Falling");
    b->setPosition({5, 5, 0});
    b->addComponent<SphereCollider>();
    auto* falling = b->addComponent<PhysicsBody>();

    Step(10);
    EXPECT_EQ(a->position().y, 5.0f);
    EXPECT_LT(b->position().y, 5.0f);

    Physics::setGravity({0, -2.0f, 0});
    // The ten earlier steps ran under the old gravity, so only the change over the next step is
    // compared: -2 * 0.02 = -0.04.
    float before = falling->velocity().y;
    Step(1);
    EXPECT_NEAR(falling->velocity().y - before, -2.0f * kDt, 1e-5f);
    floating->setUseGravity(true);
    Step(1);
    EXPECT_NEAR(floating->velocity().y, -2.0f * kDt, 1e-5f);
}

TEST_F(Gravity, DragScalesVelocityByOneOverOnePlusDragTimesStep) {
    struct Case {
        float drag;
        float angularDrag;
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{1.0f, 0.5f}, Case{10.0f, 3.0f}}) {
        // Each case puts its sphere at the origin; without a fresh world it would overlap the
        // previous one and contacts would disturb the velocities.
        Restart();
        SceneObject* o = createObject("Drifting");
        o->addComponent<SphereCollider>();
        auto* body = o->addComponent<PhysicsBody>();
        body->setUseGravity(false);
        body->setDrag(c.drag);
        body->setAngularDrag(c.angularDrag);
        body->setVelocity({4, 0, 0});
        body->setAngularVelocity({0, 2, 0});
        Step(3);
        // Drag 10 gives k = 1 / 1.2, so 4 becomes 4 / 1.728 = 2.315 after three steps. Zero drag
        // gives k = 1.
        float k = 1.0f / (1.0f + c.drag * kDt), ka = 1.0f / (1.0f + c.angularDrag * kDt);
        EXPECT_NEAR(body->velocity().x, 4.0f * k * k * k, 1e-4f) << "drag " << c.drag;
        EXPECT_NEAR(body->angularVelocity().y, 2.0f * ka * ka * ka, 1e-4f)
            << "angular drag " << c.angularDrag;
    }
}

TEST_F(Gravity, SleepIsOffUnlessAllowed) {
    MakeSeabed();
    SceneObject* a = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* awake = a->addComponent<PhysicsBody>();
    SceneObject* b = MakeBox("Sleepy", {4, 0.5f, 0}, {1, 1, 1});
    auto* sleepy = b->addComponent<PhysicsBody>();
    sleepy->setCanSleep(true);
    Step(200);
    EXPECT_FALSE(awake->isAsleep());
    EXPECT_TRUE(sleepy->isAsleep());
    sleepy->applyForce({0, 500, 0}, Push::Kick);
    EXPECT_FALSE(sleepy->isAsleep());
    Step(1);
    // The crate rests with its centre at 0.5, so it passes 0.6 only if the kick both woke it and
    // was kept for this step.
    EXPECT_GT(b->position().y, 0.6f);
}

}  // namespace
}  // namespace dive::test

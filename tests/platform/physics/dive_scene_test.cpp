// A dive in miniature: a diver drops off a height into a water volume over a terrain seabed, floats at the
// surface, descends to the bottom and stands there, using the physics the way the swimmer and its float
// component do.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

// Lift toward a water level, and the water bookkeeping from trigger callbacks.
class FloatAndSwim final : public Component {
public:
    Ref<PhysicsBody> body;
    float waterLevel = -100.0f;  // configured level, far below: no lift until the water says otherwise
    float configuredLevel = -100.0f;
    float floatHeight = 2.0f;
    float bounceDamp = 0.3f;
    Vec3 liftOffset{0, 0.9f, 0};
    bool liftOn = true;
    bool swimming = false;
    bool descending = false;
    int waterEntries = 0;

    void physicsStep() override {
        Vec3 lift = body->position() + object().rotation() * liftOffset;
        float factor = 1.0f - (lift.y - waterLevel) / floatHeight;
        if (factor > 0.0f && liftOn)
            body->applyForceAtPoint(-Physics::gravity() * (factor - body->velocity().y * bounceDamp), lift);
        if (descending && swimming) {
            liftOn = false;
            body->setUseGravity(false);
            body->setVelocity(-object().up() * 2.0f);
        }
    }
    void triggerEnter(Collider& other) override {
        if (!other.compareTag("Water")) return;
        swimming = true;
        ++waterEntries;
        waterLevel = other.object().position().y;
    }
    void triggerStay(Collider& other) override {
        if (other.compareTag("Water")) swimming = true;
    }
    void triggerExit(Collider& other) override {
        if (!other.compareTag("Water")) return;
        swimming = false;
        waterLevel = configuredLevel;
    }
};

// The ground probe: every hit but water counts.
std::optional<RaycastHit> Ground(SceneObject* diver, float length) {
    std::optional<RaycastHit> ground;
    for (auto& h : Physics::raycastAll(diver->position() + Vec3{0, 0.1f, 0}, {0, -1, 0}, length))
        if (!h.collider->compareTag("Water")) ground = h;
    return ground;
}

using DiveScene = PhysicsTest;

TEST_F(DiveScene, JumpFloatDescendAndStand) {
    MakeTerrain(100.0f, 51, [](float x, float z) { return -12.0f + 0.02f * x + 0.01f * z; });
    SceneObject* water = createObject("Sea");
    water->setTag("Water");
    water->setLayer(4);
    auto* volume = water->addComponent<BoxCollider>();
    volume->setTrigger(true);
    volume->setCenter({0, -25, 0});
    volume->setSize({200, 50, 200});
    SceneObject* diver = MakeDiver({0, 3, 0});
    auto* body = diver->getComponent<PhysicsBody>();
    body->setDrag(0.5f);
    auto* swim = diver->addComponent<FloatAndSwim>();
    swim->body = body;

    // The jump: falls through air, enters the water once, and settles with the lift point at the surface.
    Step(400);
    EXPECT_EQ(swim->waterEntries, 1);
    EXPECT_TRUE(swim->swimming);
    EXPECT_NEAR(diver->position().y + 0.9f, 0.0f, 0.1f);
    EXPECT_LT(std::fabs(body->velocity().y), 0.1f);
    EXPECT_FALSE(Ground(diver, 0.2f));

    // Descend at 2 units per second until the probe finds the seabed under the feet.
    swim->descending = true;
    int steps = 0;
    while (!Ground(diver, 0.2f) && steps < 1000) {
        Step(1);
        ++steps;
    }
    auto ground = Ground(diver, 0.2f);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->object->name(), "Terrain");
    EXPECT_TRUE(Near(ground->normal, Vec3{-0.02f, 1, -0.01f}.normalized(), 1e-3f));
    // Some 11 units down at 2 per second: about 275 steps.
    EXPECT_NEAR(float(steps), (12.0f - 0.9f) / 2.0f / kDt, 3.0f);

    // Stop and stand: gravity back on, the capsule rests on the slope without sliding off or tipping.
    swim->descending = false;
    body->setUseGravity(true);
    body->setVelocity({});
    Step(100);
    float bed = -12.0f + 0.02f * diver->position().x + 0.01f * diver->position().z;
    EXPECT_NEAR(diver->position().y, bed, 0.05f);
    EXPECT_EQ(diver->rotation(), Quat::identity());
    EXPECT_TRUE(swim->swimming);
    EXPECT_EQ(swim->waterEntries, 1);

    // Headroom: nothing above inside the water volume (the sphere starts inside it, and triggers are skipped
    // when asked); a ledge put over the diver is found.
    Vec3 head = diver->position() + Vec3{0, 0.2f, 0};
    EXPECT_FALSE(
        Physics::sphereCast(head, 0.2f, {0, 1, 0}, 1.6f, kDefaultRaycastLayers, QueryTriggers::Ignore));
    MakeBox("Ledge", diver->position() + Vec3{0, 1.5f, 0}, {3, 0.3f, 3});
    EXPECT_TRUE(
        Physics::sphereCast(head, 0.2f, {0, 1, 0}, 1.6f, kDefaultRaycastLayers, QueryTriggers::Ignore));
}

}  // namespace
}  // namespace dive::test

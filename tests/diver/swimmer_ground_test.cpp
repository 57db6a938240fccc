// Standing, jumping and falling: the ground check, the jump rules, air time and the animation's ground
// movement.
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

// Far above the float level the lift never acts and every solid surface may count as ground.
constexpr float kDryLevel = -100.0f;

struct FloorCase {
    const char* name;
    std::string tag;
    bool trigger;
    bool ground;
};

class FloorKinds : public SwimmerTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(FloorKinds, OnlySolidFloorsNotTaggedWaterCountAsGround) {
    const FloorCase& c = GetParam();
    // The diver's feet just above the floor, well inside the probe's reach.
    Load({BoxObject(
              {.name = "Floor", .at = {0, -1, 0}, .size = {50, 2, 50}, .tag = c.tag, .trigger = c.trigger}),
          DiverObject({.at = {0, 0.05f, 0}, .waterLevel = kDryLevel, .groundCheck = 0.3f})});
    Step(1);
    EXPECT_EQ(motor->m_IsGrounded, c.ground);
    EXPECT_EQ(animator->getBool("OnGround"), c.ground);
    EXPECT_EQ(animator->applyRootMotion, c.ground);
    if (!c.ground) {
        EXPECT_EQ(motor->m_GroundNormal, Vec3::up());
    }
    if (!c.trigger) {
        // Resting on it for a while changes nothing.
        Step(30);
        EXPECT_EQ(motor->m_IsGrounded, c.ground);
        EXPECT_NEAR(Y(), 0.0f, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Swimmer, FloorKinds,
                         ::testing::Values(FloorCase{"Rock", "", false, true},
                                           FloorCase{"SolidTaggedWater", "Water", false, false},
                                           FloorCase{"WaterVolume", "Water", true, false},
                                           FloorCase{"OtherTrigger", "", true, false}),
                         ByName());

struct DepthCase {
    const char* name;
    float floorTop;  // the float level is 0, the lift 1 m above the feet, floatHeight 2
    bool ground;
};

class SeabedDepths : public SwimmerTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(SeabedDepths, DeepUnderTheFloatLevelTheSeabedIsNotGround) {
    const DepthCase& c = GetParam();
    Load({Water(0.0f), Floor(c.floorTop), DiverObject({.at = {0, c.floorTop, 0}, .groundCheck = 0.3f})});
    Step(3);
    // The lift factor at the diver: 1 at the float level, growing by 1 every floatHeight further down.
    EXPECT_NEAR(floater->forceFactor, (1.0f - c.floorTop) / 2.0f, 0.1f);
    EXPECT_EQ(motor->m_IsGrounded, c.ground);
    EXPECT_TRUE(motor->m_IsSwimming);
}

INSTANTIATE_TEST_SUITE_P(Swimmer, SeabedDepths,
                         ::testing::Values(DepthCase{"AtTheFloatLevel", -1.0f, true},
                                           DepthCase{"JustShallowEnough", -2.6f, true},
                                           DepthCase{"JustTooDeep", -3.4f, false},
                                           DepthCase{"Deep", -10.0f, false}),
                         ByName());

// On dry land, standing still in the standing state.
class OnLand : public SwimmerTest {
protected:
    void SetUp() override {
        SwimmerTest::SetUp();
        Load({Floor(0.0f), DiverObject({.at = {0, 0, 0}, .waterLevel = kDryLevel, .groundCheck = 0.3f})});
        Step(25);
        ASSERT_TRUE(motor->m_IsGrounded);
        ASSERT_TRUE(animator->inState("Grounded"));
    }
};

class JumpDescend : public OnLand, public ::testing::WithParamInterface<float> {};

TEST_P(JumpDescend, AJumpNeedsADescendValueOfExactlyZero) {
    const float crouch = GetParam();
    const bool jumps = crouch == 0.0f;
    Hold({}, crouch, true);
    Step(1);
    if (jumps) {
        // The jump step itself still counts as standing: plain gravity only.
        EXPECT_NEAR(body->velocity().y, motor->m_JumpPower - kG * kDt, 0.02f);
        EXPECT_FALSE(motor->m_IsGrounded);
        EXPECT_FALSE(animator->applyRootMotion);
    } else {
        EXPECT_LT(body->velocity().y, 0.5f);
        EXPECT_TRUE(motor->m_IsGrounded);
    }
    // Held on, a descend value keeps the diver down for good.
    Step(50);
    if (!jumps) {
        EXPECT_NEAR(Y(), 0.0f, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Swimmer, JumpDescend, ::testing::Values(0.0f, 1e-6f, 0.5f, 2.0f, 5.0f));

TEST_F(OnLand, AJumpStartsOnlyFromTheStandingState) {
    Hold({}, 2.0f, false);
    Seconds(1.0f);
    ASSERT_TRUE(animator->inState("Crouching"));
    // Still crouched as the request comes: no jump until the diver stands again.
    Hold({}, 0.0f, true);
    Step(1);
    EXPECT_LT(body->velocity().y, 0.5f);
    int waited = 0;
    while (body->velocity().y < 5.0f && waited < 100) {
        Step(1);
        ++waited;
    }
    EXPECT_LT(waited, 100);
    EXPECT_GT(waited, 0);
}

TEST_F(OnLand, AJumpRisesAndFallsUnderTheGravityMultiplierAndLands) {
    Hold({}, 0.0f, true);
    Step(1);
    Hold({});
    float top = Y();
    int frames = 0;
    while (!motor->m_IsGrounded && frames < 500) {
        Step(1);
        top = std::max(top, Y());
        ++frames;
    }
    // 12 m/s up against twice gravity: 12^2 / (2 * 2g) high, 2 * 12 / 2g in the air.
    const float g = motor->m_GravityMultiplier * kG;
    EXPECT_NEAR(top, motor->m_JumpPower * motor->m_JumpPower / (2.0f * g), 0.15f);
    EXPECT_NEAR(frames * kDt, 2.0f * motor->m_JumpPower / g, 0.1f);
    // The hard landing sinks the capsule into the floor and the physics push it back out, rising slowly: the
    // diver must still come to stand (and stay standing) rather than hang in the falling state.
    Step(25);
    EXPECT_TRUE(motor->m_IsGrounded);
    EXPECT_TRUE(animator->inState("Grounded"));
    EXPECT_NEAR(Y(), 0.0f, 0.05f);
}

class FallingMass : public SwimmerTest, public ::testing::WithParamInterface<float> {};

TEST_P(FallingMass, ThroughAirTheDiverFallsAtTheMultipliedGravityWhateverItsMass) {
    Load({DiverObject({.at = {0, 100, 0}, .mass = GetParam(), .waterLevel = kDryLevel})});
    Seconds(0.5f);
    EXPECT_NEAR(body->velocity().y, -2.0f * kG * 0.5f, 0.01f);
    EXPECT_FALSE(motor->m_IsGrounded);
    EXPECT_FALSE(motor->m_IsSwimming);
    EXPECT_TRUE(body->useGravity());
    EXPECT_TRUE(floater->buoyUp);
    // Falling, the probe is back at its configured length.
    EXPECT_EQ(motor->m_GroundCheckDistance, motor->m_OrigGroundCheckDistance);
}

INSTANTIATE_TEST_SUITE_P(Swimmer, FallingMass, ::testing::Values(1.0f, 70.0f));

struct WalkCase {
    const char* name;
    float moveSpeed;
    float animSpeed;
};

class Walking : public SwimmerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walking, OnTheGroundTheAnimationMovesTheDiver) {
    const WalkCase& c = GetParam();
    Load({Floor(0.0f), DiverObject({.at = {0, 0, 0},
                                    .waterLevel = kDryLevel,
                                    .groundCheck = 0.3f,
                                    .swimmer = {{"m_MoveSpeedMultiplier", c.moveSpeed},
                                                {"m_AnimSpeedMultiplier", c.animSpeed}}})});
    Step(10);
    Hold({0, 0, 0.5f});
    Seconds(1.5f);
    ASSERT_TRUE(motor->m_IsGrounded);
    ASSERT_TRUE(animator->inState("Grounded"));
    EXPECT_EQ(animator->speed, c.animSpeed);
    // The standing state's own walking speed at half forward input, playback speed 1.
    const ControllerAsset& asset = *animator->asset();
    std::vector<float> params(asset.parameters.size(), 0.0f);
    params[static_cast<size_t>(asset.findParameter("Forward"))] = 0.5f;
    const float walk =
        asset.states[static_cast<size_t>(asset.findState("Grounded"))].rootMotion.velocity.evaluate(params).z;
    ASSERT_GT(walk, 0.1f);
    const Vec3 v = body->velocity();
    EXPECT_TRUE(Near({v.x, 0, v.z}, {0, 0, walk * c.moveSpeed * c.animSpeed}, 0.02f));

    // A paused frame gives no velocity from a zero step.
    Engine::get().runFrame(0.0f);
    EXPECT_TRUE(Near(body->velocity(), v, 1e-5f));

    Hold({});
    Seconds(1.0f);
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_LT(body->velocity().length(), 0.05f);
    EXPECT_TRUE(problems.empty()) << Problems();
}

INSTANTIATE_TEST_SUITE_P(Swimmer, Walking,
                         ::testing::Values(WalkCase{"AsAnimated", 1.0f, 1.0f},
                                           WalkCase{"FasterMove", 2.0f, 1.0f},
                                           WalkCase{"FasterPlayback", 1.0f, 1.5f}),
                         ByName());

TEST_F(SwimmerTest, OnASlopeTheMoveFollowsTheGroundInTheDiversOwnFrame) {
    // A slope rising along x, the diver facing half way between x and z, asked to go straight ahead.
    Load({BoxObject({.name = "Slope", .at = {0, -1, 0}, .size = {50, 2, 50}, .euler = {0, 0, 20}}),
          DiverObject({.at = {0, 0.1f, 0}, .waterLevel = kDryLevel, .groundCheck = 0.3f})});
    diver->setEulerAngles({0, 45, 0});
    script->firstPerson = true;
    script->relative = true;
    Hold({0, 0, 0.5f});
    const Vec3 forward = diver->forward(), right = diver->right();
    Step(1);
    ASSERT_TRUE(motor->m_IsGrounded);
    const Vec3 n = motor->m_GroundNormal;
    ASSERT_GT(std::fabs(n.x), 0.3f);
    // What is left of "straight ahead" on the slope, seen from the diver.
    const Vec3 along = Vec3::projectOnPlane(forward * 0.5f, n);
    EXPECT_NEAR(motor->m_TurnAmount, Vec3::dot(along, right), 1e-4f);
    EXPECT_NEAR(motor->m_ForwardAmount, Vec3::dot(along, forward), 1e-4f);
    EXPECT_GT(std::fabs(motor->m_TurnAmount), 0.01f);
}

}  // namespace
}  // namespace dive::test

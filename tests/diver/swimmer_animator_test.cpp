// What the motor tells the diver's animation controller, and how it turns the diver.
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

class Animating : public SwimmerTest {};

TEST_F(Animating, SwimmingSetsTheSwimmingParametersAndLeavesJumpAlone) {
    Load({Water(0.0f), Floor(-50.0f), DiverObject({})});
    Step(1);
    // A marker value: if the motor wrote Jump while swimming, the 7 would be gone by the end.
    animator->setFloat("Jump", 7.0f);
    script->firstPerson = true;
    script->relative = true;
    // Same descend step as in Submerge, but with the forward input already held. Letting go of the
    // descend value afterwards leaves the diver hovering.
    Hold({0, 0, 0.5f}, 1.0f);
    Step(1);
    Hold({0, 0, 0.5f});
    Seconds(1.0f);
    EXPECT_TRUE(animator->getBool("IsSwimming"));
    EXPECT_FALSE(animator->getBool("OnGround"));
    EXPECT_FALSE(animator->getBool("Crouch"));
    EXPECT_NEAR(animator->getFloat("Forward"), 0.5f, 0.01f);
    EXPECT_NEAR(animator->getFloat("Turn"), 0.0f, 1e-4f);
    EXPECT_EQ(animator->getFloat("Jump"), 7.0f);
    EXPECT_TRUE(animator->inState("Swimming"));
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_FALSE(animator->applyRootMotion);
}

TEST_F(Animating, InTheAirJumpCarriesTheVerticalSpeed) {
    // With the level 200 m below, the float's factor is far below zero and no lift disturbs the
    // fall.
    Load({DiverObject({.at = {0, 100, 0}, .waterLevel = -100.0f})});
    animator->setFloat("JumpLeg", 0.25f);
    for (int i = 0; i < 20; ++i) {
        // Read before the step because the falling speed changes by 2 * 9.81 * 0.02 = 0.39 m/s in
        // each one; a value taken a step late would miss the tolerance by far.
        const float before = body->velocity().y;
        Step(1);
        // The value as the motor saw it, before this step's gravity.
        ASSERT_NEAR(animator->getFloat("Jump"), before, 1e-4f) << "step " << i;
    }
    EXPECT_FALSE(animator->getBool("OnGround"));
    EXPECT_FALSE(animator->getBool("IsSwimming"));
    EXPECT_EQ(animator->getFloat("JumpLeg"), 0.25f);
    EXPECT_TRUE(animator->inState("Airborne"));
}

TEST_F(Animating, WalkingPicksTheLeadingLegFromTheWalkCycle) {
    Load({Floor(0.0f), DiverObject({.at = {0, 0, 0}, .waterLevel = -100.0f, .groundCheck = 0.3f})});
    // Lets the diver settle on the floor first, since the leg is chosen while walking on the
    // ground.
    Step(5);
    animator->setFloat("Jump", 7.0f);
    Hold({0, 0, 0.5f});
    int positive = 0, negative = 0;
    for (int i = 0; i < 100; ++i) {
        // Taken before the step, as the motor reads the animation time before the animation moves
        // on. The time counts whole cycles too, so it is wrapped: 2.9 plus an offset of 0.2
        // becomes 0.1.
        const float cycle = scalar::repeat(animator->normalizedTime() + motor->m_RunCycleLegOffset, 1.0f);
        Step(1);
        // The forward amount, by contrast, is read after the step, because the motor works it out
        // anew within it. The sign names the leg and the size follows the speed.
        const float expected = (cycle < ThirdPersonSwimmer::k_Half ? 1.0f : -1.0f) * motor->m_ForwardAmount;
        ASSERT_NEAR(animator->getFloat("JumpLeg"), expected, 1e-6f) << "step " << i;
        (expected > 0 ? positive : negative) += 1;
    }
    // Both signs must turn up often in the 2 seconds, otherwise the check above would have tried
    // one half of the cycle only.
    EXPECT_GT(positive, 10);
    EXPECT_GT(negative, 10);
    EXPECT_TRUE(animator->getBool("OnGround"));
    EXPECT_EQ(animator->getFloat("Jump"), 7.0f);
    EXPECT_TRUE(animator->applyRootMotion);
}

struct TurnCase {
    const char* name;
    Vec3 move;  // first person, in the diver's frame
    float seconds;
    float yaw;  // degrees turned
};

class FirstPersonTurns : public Animating, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(FirstPersonTurns, TheSideInputTurnsAtTheBlendedTurnRate) {
    const TurnCase& c = GetParam();
    Load({Water(0.0f), Floor(-50.0f), DiverObject({})});
    // Submerge ends by clearing the held move, so the case's own move has to be set after it.
    Submerge();
    script->firstPerson = true;
    // The move is turned into world space at every step from the diver's current heading. A side
    // input thus stays to the side as the diver turns, and the turn amount keeps its value instead
    // of fading.
    script->relative = true;
    Hold(c.move);
    Seconds(c.seconds);
    // Right: 180 * 0.5 * 1 s = 90. RightWhileSwimming: half forward blends the rate to 270, and
    // 270 * 0.5 * 0.5 s = 67.5.
    EXPECT_NEAR(Yaw(), c.yaw, 0.05f);
    EXPECT_NEAR(motor->m_TurnAmount, c.move.x, 1e-5f);
}

// Standing still the rate is 180 degrees a second per unit of turn, at full forward 360, blended between.
INSTANTIATE_TEST_SUITE_P(Swimmer, FirstPersonTurns,
                         ::testing::Values(TurnCase{"Right", {0.5f, 0, 0}, 1.0f, 90.0f},
                                           TurnCase{"Left", {-0.5f, 0, 0}, 1.0f, -90.0f},
                                           TurnCase{"RightWhileSwimming", {0.5f, 0, 0.5f}, 0.5f, 67.5f}),
                         ByName());

class ThirdPersonSteering : public Animating, public ::testing::WithParamInterface<Vec3> {};

TEST_P(ThirdPersonSteering, TheDiverTurnsToFaceTheMoveAndSwimsThatWay) {
    Load({Water(0.0f), Floor(-50.0f), DiverObject({})});
    Submerge();
    // These moves are in world space and of length 1. As the diver comes round to face one, the
    // turn amount fades to 0 and the forward amount grows to 1, which gives full swimming speed.
    Hold(GetParam());
    Seconds(2.0f);
    EXPECT_TRUE(Near(diver->forward(), GetParam(), 0.01f));
    EXPECT_NEAR(motor->m_TurnAmount, 0.0f, 0.01f);
    EXPECT_NEAR(motor->m_ForwardAmount, 1.0f, 1e-3f);
    const Vec3 v = body->velocity();
    EXPECT_TRUE(Near({v.x, 0, v.z}, GetParam() * ThirdPersonSwimmer::kSwimSpeed, 0.05f));
}

// Covers both sides, a slanting course and straight behind, where the diver must make a full half
// turn and neither side is shorter.
INSTANTIATE_TEST_SUITE_P(Swimmer, ThirdPersonSteering,
                         ::testing::Values(Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, -1},
                                           Vec3{0.6f, 0, -0.8f}));

}  // namespace
}  // namespace dive::test

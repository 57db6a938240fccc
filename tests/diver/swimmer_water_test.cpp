// Under water: descending, hovering, rising to the float level and swimming along.
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

// A deep sea whose float level is 0, the diver 10 m down, the lift 1 m above its feet: the float level for
// the diver's origin is at -1.
class UnderWater : public SwimmerTest {
protected:
    void SetUp() override {
        SwimmerTest::SetUp();
        Load({Water(0.0f), Floor(-50.0f), DiverObject({})});
        Step(1);  // into the water
        ASSERT_TRUE(motor->m_IsSwimming);
    }
    // Descends for `seconds`, then lets go of every input.
    void DescendFor(float seconds, float value = 2.0f) {
        Hold({}, value, false);
        Seconds(seconds);
        Hold({});
    }
    static constexpr float kFloatLevel = -1.0f;
};

class DescendValues : public UnderWater, public ::testing::WithParamInterface<float> {};

TEST_P(DescendValues, DescendingWinsOverAscending) {
    const float value = GetParam();
    Hold({}, value, true);
    // The float may have pushed once already in the step the descent begins (the order of components within a
    // step is not fixed); from the next step on the descent is exact.
    Step(1);
    const float start = Y();
    Seconds(1.0f);
    EXPECT_NEAR(Y(), start - value, 1e-3f);
    EXPECT_NEAR(body->velocity().y, -value, 1e-4f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_FALSE(floater->buoyUp);
}

INSTANTIATE_TEST_SUITE_P(Swimmer, DescendValues, ::testing::Values(0.05f, 2.0f, 5.0f));

TEST_F(UnderWater, HoveringAfterADescentHoldsTheDepthAgainstPushes) {
    DescendFor(0.5f);
    const float depth = Y();
    for (int i = 0; i < 100; ++i) {
        Step(1);
        ASSERT_EQ(body->velocity().y, 0.0f) << "step " << i;
        ASSERT_NEAR(Y(), depth, 1e-4f) << "step " << i;
    }
    EXPECT_FALSE(body->useGravity());
    EXPECT_FALSE(floater->buoyUp);
    // Knocked up or down between steps, the diver is held again before the body moves.
    for (float push : {4.0f, -4.0f}) {
        body->setVelocity({0, push, 0});
        Step(1);
        EXPECT_EQ(body->velocity().y, 0.0f);
        EXPECT_NEAR(Y(), depth, 1e-4f);
    }
    // Swimming on at that depth does not change it either.
    script->firstPerson = true;
    Hold({0, 0, 0.5f});
    Seconds(1.0f);
    EXPECT_NEAR(Y(), depth, 1e-4f);
}

TEST_F(UnderWater, AscendRisesAtTwoUnitsPerSecondUntilTheFloatTakesOver) {
    DescendFor(0.5f);
    const float start = Y();
    Hold({}, 0.0f, true);
    float last = Y();
    int rising = 0;
    while (Y() < kFloatLevel && rising < 1000) {
        Step(1);
        const float climbed = Y() - last;
        last = Y();
        if (Y() < kFloatLevel) {
            ASSERT_NEAR(climbed, ThirdPersonSwimmer::kAscentSpeed * kDt, 1e-4f) << "step " << rising;
            ASSERT_FALSE(body->useGravity());
        }
        ++rising;
    }
    EXPECT_NEAR(rising * kDt, (kFloatLevel - start) / ThirdPersonSwimmer::kAscentSpeed, 0.03f);
    Step(1);  // the first ascend request at the float level hands over
    EXPECT_TRUE(body->useGravity());
    EXPECT_TRUE(floater->buoyUp);
    // From here the float and gravity decide: the diver settles with its lift point at the float level.
    Hold({});
    Seconds(20.0f);
    EXPECT_NEAR(Y(), kFloatLevel, 0.05f);
    EXPECT_NEAR(floater->forceFactor, 1.0f, 0.03f);
}

struct AscendCase {
    const char* name;
    float offset;  // from the float level
    bool risesAtTwo;
};

class AscendAtTheEdge : public UnderWater, public ::testing::WithParamInterface<AscendCase> {};

TEST_P(AscendAtTheEdge, BelowTheLevelItRisesAtOrAboveItTheVelocityIsLeftAlone) {
    DescendFor(0.1f);
    body->setPosition({0, kFloatLevel + GetParam().offset, 0});
    Step(2);  // hovering there, at rest
    ASSERT_FALSE(body->useGravity());
    Hold({}, 0.0f, true);
    Step(1);
    if (GetParam().risesAtTwo) {
        EXPECT_NEAR(body->velocity().y, 2.0f, 1e-4f);
        EXPECT_FALSE(body->useGravity());
        EXPECT_FALSE(floater->buoyUp);
    } else {
        // Gravity and the float act from rest: nowhere near the ascent speed.
        EXPECT_LT(std::fabs(body->velocity().y), 0.5f);
        EXPECT_TRUE(body->useGravity());
        EXPECT_TRUE(floater->buoyUp);
    }
}

INSTANTIATE_TEST_SUITE_P(Swimmer, AscendAtTheEdge,
                         ::testing::Values(AscendCase{"JustBelow", -0.01f, true},
                                           AscendCase{"JustAbove", 0.001f, false},
                                           AscendCase{"WellAbove", 0.4f, false}),
                         ByName());

struct MoveCase {
    const char* name;
    Vec3 move;      // in the diver's frame, first person
    float forward;  // the motor's forward amount
};

class SwimSpeeds : public UnderWater, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SwimSpeeds, TheForwardAmountTimesFiveReplacesTheHorizontalVelocity) {
    DescendFor(0.1f);
    script->firstPerson = true;
    script->relative = true;
    Hold(GetParam().move);
    body->setVelocity({3, 0, -7});  // a shove the motor must not blend with
    Step(1);
    EXPECT_NEAR(motor->m_ForwardAmount, GetParam().forward, 1e-5f);
    const Vec3 v = body->velocity();
    const Vec3 expected = diver->forward() * (GetParam().forward * ThirdPersonSwimmer::kSwimSpeed);
    EXPECT_TRUE(Near({v.x, 0, v.z}, expected, 1e-4f));
}

INSTANTIATE_TEST_SUITE_P(Swimmer, SwimSpeeds,
                         ::testing::Values(MoveCase{"HalfStick", {0, 0, 0.5f}, 0.5f},
                                           MoveCase{"Backward", {0, 0, -0.05f}, -0.05f},
                                           MoveCase{"LongerThanOneIsShortened", {0, 0, 3.0f}, 1.0f},
                                           MoveCase{"DiagonalLongerThanOne", {3, 0, 4}, 0.8f},
                                           MoveCase{"Still", {0, 0, 0}, 0.0f}),
                         ByName());

TEST_F(UnderWater, ABrokenMoveReadingIsTakenAsNoMove) {
    DescendFor(0.1f);
    const Vec3 before = diver->position();
    Hold({NAN, 0, 1}, NAN, false);
    Step(5);
    EXPECT_TRUE(Near(diver->position(), before, 1e-4f));
    EXPECT_EQ(Yaw(), 0.0f);
    EXPECT_TRUE(problems.empty()) << Problems();
}

}  // namespace
}  // namespace dive::test

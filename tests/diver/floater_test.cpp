// The float on its own: a body, its Floater, no motor.
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

// The defaults give a 1 kg upright body at the origin with the water level there too, so a case
// names just the values it changes.
struct FloatSetup {
    Vec3 at;
    float mass = 1.0f;
    float waterLevel = 0.0f;
    float floatHeight = 2.0f;
    Vec3 offset;
    float bounceDamp = 0.3f;
    bool buoyUp = true;
    bool kinematic = false;
    Vec3 euler;
};

class Floating : public SwimmerTest {
protected:
    // There is no ThirdPersonSwimmer here, so the scripted move that Load adds gets a null motor
    // and returns at once. The body is moved by gravity and the float alone.
    void LoadFloat(const FloatSetup& s) {
        Load({{{"name", "Diver"},
               {"position", V(s.at)},
               {"rotation", V(s.euler)},
               {"components", json::array({{{"type", "PhysicsBody"},
                                            {"fields", {{"mass", s.mass}, {"isKinematic", s.kinematic}}}},
                                           {{"type", "CapsuleCollider"}},
                                           {{"type", "Floater"},
                                            {"fields",
                                             {{"waterLevel", s.waterLevel},
                                              {"floatHeight", s.floatHeight},
                                              {"buoyancyCentreOffset", V(s.offset)},
                                              {"bounceDamp", s.bounceDamp},
                                              {"buoyUp", s.buoyUp}}}}})}}});
    }
};

// The scene fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FloatMass : public Floating, public ::testing::WithParamInterface<float> {};

TEST_P(FloatMass, TheBodySettlesWithItsLiftPointAtTheWaterLevelWhateverItsMass) {
    // The lift point sits 0.5 above the origin, so with the level at -2 the origin must come to
    // rest at -2.5. There the factor is 1 - 0 / 2 = 1, the value at which the lift just carries
    // the weight, for 1 kg as for 70 kg.
    LoadFloat({.at = {0, -5, 0}, .mass = GetParam(), .waterLevel = -2.0f, .offset = {0, 0.5f, 0}});
    Seconds(20.0f);
    EXPECT_NEAR(Y(), -2.5f, 0.02f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.02f);
    EXPECT_NEAR(floater->forceFactor, 1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Floater, FloatMass, ::testing::Values(1.0f, 70.0f));

TEST_F(Floating, TheLiftFactorGrowsWithDepthFromTheTurnedLiftPoint) {
    // Upside down, the lift point 1 m "above" the origin is 1 m below it.
    LoadFloat({.at = {0, -3, 0}, .offset = {0, 1, 0}, .kinematic = true, .euler = {180, 0, 0}});
    // A kinematic body is not moved by gravity or lift, so the step works out the factor at the
    // loaded pose: 1 - (-4 - 0) / 2 = 3.
    Step(1);
    EXPECT_TRUE(Near(floater->liftPoint(), {0, -4, 0}, 1e-5f));
    EXPECT_NEAR(floater->forceFactor, 1.0f - (-4.0f - 0.0f) / 2.0f, 1e-5f);
}

struct NoLiftCase {
    const char* name;
    FloatSetup setup;
    // True where the setup must log exactly one problem, however many steps run.
    bool warns;
};

class NoLift : public Floating, public ::testing::WithParamInterface<NoLiftCase> {};

TEST_P(NoLift, TheBodyFallsFreely) {
    LoadFloat(GetParam().setup);
    Seconds(0.5f);
    // 25 steps of 0.02 s under plain gravity give -4.905 m/s; any lift at all would show up as a
    // slower fall.
    EXPECT_NEAR(body->velocity().y, -kG * 0.5f, 1e-3f);
    // A floatHeight of zero is a divisor in the factor, so the result must not end up infinite or
    // NaN.
    EXPECT_TRUE(std::isfinite(floater->forceFactor));
    EXPECT_EQ(!problems.empty(), GetParam().warns) << Problems();
    if (GetParam().warns) {
        EXPECT_EQ(problems.size(), 1u) << Problems();
    }
}

// At a height of 30 the formula gives 1 - 30 / 2 = -14. A negative factor must mean no lift, not a
// pull downward that would make the body fall faster than gravity.
INSTANTIATE_TEST_SUITE_P(
    Floater, NoLift,
    ::testing::Values(NoLiftCase{"SwitchedOff", {.at = {0, -5, 0}, .buoyUp = false}, false},
                      NoLiftCase{"HighAboveTheLevel", {.at = {0, 30, 0}}, false},
                      NoLiftCase{"ZeroFloatHeight", {.at = {0, -5, 0}, .floatHeight = 0.0f}, true},
                      NoLiftCase{"NegativeFloatHeight", {.at = {0, -5, 0}, .floatHeight = -1.0f}, true}),
    ByName());

}  // namespace
}  // namespace dive::test

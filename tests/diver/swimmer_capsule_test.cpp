// Crouching halves the capsule on the ground; the diver stands up again only where there is room overhead.
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

constexpr float kDryLevel = -100.0f;

struct CeilingCase {
    const char* name;
    bool trigger;
    bool keepsCrouched;
};

class Crouching : public SwimmerTest {
protected:
    // Standing on dry land under a ceiling that is switched off for now; its underside is at 1.2, above the
    // crouched capsule (0.9) and below the standing one (1.8).
    void LoadUnderCeiling(bool triggerCeiling = false) {
        Load({Floor(0.0f),
              BoxObject({.name = "Ceiling",
                         .at = {0, 1.7f, 0},
                         .size = {4, 1, 4},
                         .trigger = triggerCeiling,
                         .active = false}),
              DiverObject({.at = {0, 0, 0}, .waterLevel = kDryLevel, .groundCheck = 0.3f})});
        Step(10);
        ASSERT_TRUE(motor->m_IsGrounded);
    }
    void ExpectCapsule(float height, float centreY) {
        EXPECT_NEAR(capsule->height(), height, 1e-6f);
        EXPECT_TRUE(Near(capsule->center(), {0, centreY, 0}, 1e-6f));
    }
};

TEST_F(Crouching, TheCapsuleHalvesOnceAndComesBackUnderOpenWater) {
    LoadUnderCeiling();
    EXPECT_EQ(motor->m_CapsuleHeight, 1.8f);
    Hold({}, 2.0f);
    Step(1);
    ExpectCapsule(0.9f, 0.45f);
    EXPECT_TRUE(motor->m_Crouching);
    Step(30);
    ExpectCapsule(0.9f, 0.45f);  // held, not halved again
    EXPECT_TRUE(animator->getBool("Crouch"));
    EXPECT_TRUE(animator->inState("Crouching"));
    EXPECT_NEAR(Y(), 0.0f, 0.05f);  // the feet stay on the floor

    Hold({});
    Step(1);
    ExpectCapsule(1.8f, 0.9f);
    EXPECT_FALSE(motor->m_Crouching);
    EXPECT_FALSE(animator->getBool("Crouch"));
}

class Ceilings : public Crouching, public ::testing::WithParamInterface<CeilingCase> {};

TEST_P(Ceilings, ASolidCeilingKeepsTheDiverCrouched) {
    const CeilingCase& c = GetParam();
    LoadUnderCeiling(c.trigger);
    Hold({}, 2.0f);
    Step(5);
    SceneObject* ceiling = findObject("Ceiling");
    ASSERT_EQ(ceiling, nullptr);  // inactive objects are not found by name
    for (auto& o : World::get().objects())
        if (o->name() == "Ceiling") ceiling = o.get();
    ceiling->setActive(true);
    Hold({});
    Step(5);
    EXPECT_EQ(motor->m_Crouching, c.keepsCrouched);
    if (c.keepsCrouched)
        ExpectCapsule(0.9f, 0.45f);
    else
        ExpectCapsule(1.8f, 0.9f);
    // Once the way up is clear, the diver stands (queries see the ceiling gone after the next physics step).
    ceiling->setActive(false);
    Step(2);
    EXPECT_FALSE(motor->m_Crouching);
    ExpectCapsule(1.8f, 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Swimmer, Ceilings,
                         ::testing::Values(CeilingCase{"Rock", false, true},
                                           CeilingCase{"Trigger", true, false}),
                         ByName());

TEST_F(Crouching, SwimmingUnderAnOverhangCountsAsCrouchedWithoutShrinking) {
    // Hovering 10 m down with a rock slab just over the diver's head (the capsule's top is at -8.2).
    Load({Water(0.0f), BoxObject({.name = "Slab", .at = {0, -7.6f, 0}, .size = {6, 1, 6}}),
          DiverObject({.at = {0, -10, 0}})});
    Hold({}, 1.0f);
    Step(1);
    Hold({});
    Step(5);
    EXPECT_TRUE(motor->m_Crouching);
    EXPECT_TRUE(animator->getBool("Crouch"));
    ExpectCapsule(1.8f, 0.9f);
}

}  // namespace
}  // namespace dive::test

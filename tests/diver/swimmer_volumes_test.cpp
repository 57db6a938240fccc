// Water volumes: entering sets the float level to the volume's surface, leaving puts the configured level
// back, also across overlapping volumes and for a motor switched on (or added) while the diver is already in
// the water.
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

// The float is configured for a level of 3; the sea's surface (the volume's origin) is at 0.
constexpr float kConfigured = 3.0f;

// A small pool of water of its own, its surface at `level`, around x = 20.
json Lagoon(float level) {
    return {{"name", "Lagoon"},
            {"tag", "Water"},
            {"position", V({20, level, 0})},
            {"components",
             json::array({{{"type", "BoxCollider"},
                           {"fields",
                            {{"isTrigger", true}, {"center", V({0, -5, 0})}, {"size", V({10, 10, 10})}}}}})}};
}

using Volumes = SwimmerTest;

TEST_F(Volumes, EnteringTakesTheVolumesLevelAndLeavingRestoresTheConfiguredOne) {
    Load({Water(0.0f), BoxObject({.name = "Kelp", .at = {0, 30, 0}, .size = {10, 10, 10}, .trigger = true}),
          DiverObject({.at = {0, -10, 0}, .waterLevel = kConfigured})});
    Step(1);
    EXPECT_TRUE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, 0.0f);
    EXPECT_EQ(motor->startingBuoyHeight, kConfigured);
    Step(1);
    EXPECT_TRUE(animator->getBool("IsSwimming"));

    // Out of the water, into a trigger that is not water: not swimming, the configured level is back.
    body->setPosition({0, 30, 0});
    Step(1);
    EXPECT_FALSE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, kConfigured);
    Step(5);
    EXPECT_FALSE(motor->m_IsSwimming);

    // And back in again.
    body->setPosition({0, -10, 0});
    Step(1);
    EXPECT_TRUE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, 0.0f);
}

TEST_F(Volumes, LeavingOneOfTwoOverlappingVolumesKeepsTheDiverSwimmingInTheOther) {
    Load({Water(0.0f), Lagoon(-2.0f),
          DiverObject({.at = {20, -6, 0}, .waterLevel = kConfigured, .buoyUp = false})});
    Step(2);
    ASSERT_TRUE(motor->m_IsSwimming);
    destroy(findObject("Water"));
    Step(1);
    EXPECT_TRUE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, -2.0f);
    Step(3);
    EXPECT_TRUE(motor->m_IsSwimming);
    destroy(findObject("Lagoon"));
    Step(1);
    EXPECT_FALSE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, kConfigured);
}

TEST_F(Volumes, AMotorSwitchedOnInTheWaterKnowsItAndKeepsTheConfiguredLevel) {
    // As on the boat: the motor waits switched off while the diver jumps in.
    Load({Water(0.0f), Floor(-50.0f),
          DiverObject(
              {.at = {0, -10, 0}, .waterLevel = kConfigured, .motorEnabled = false, .buoyUp = false})});
    script->on = false;
    Step(10);
    motor->setEnabled(true);
    script->on = true;
    Step(1);
    EXPECT_TRUE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, 0.0f);
    EXPECT_EQ(motor->startingBuoyHeight, kConfigured);
    body->setPosition({0, 30, 0});
    Step(1);
    EXPECT_EQ(floater->waterLevel, kConfigured);
}

TEST_F(Volumes, AMotorAddedInsideTheWaterTakesTheLevelOnItsFirstContact) {
    Load({Water(0.0f), Floor(-50.0f),
          DiverObject({.at = {0, -10, 0}, .waterLevel = kConfigured, .withMotor = false, .buoyUp = false})});
    Step(5);
    motor = diver->addComponent<ThirdPersonSwimmer>();
    script->motor = motor;
    EXPECT_EQ(motor->floaterBuoy.get(), floater);  // the float on the motor's own object
    Step(1);
    EXPECT_TRUE(motor->m_IsSwimming);
    EXPECT_EQ(floater->waterLevel, 0.0f);
    EXPECT_EQ(motor->startingBuoyHeight, kConfigured);
    EXPECT_TRUE(problems.empty()) << Problems();
}

}  // namespace
}  // namespace dive::test

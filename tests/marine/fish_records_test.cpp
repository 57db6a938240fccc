// The fish agent and flock request records are plain values.
#include <gtest/gtest.h>

#include <type_traits>

#include "marine/fish_behaviour.hpp"
#include "marine/flock_calculation_request.hpp"
#include "tests/marine/flock_fixtures.hpp"

namespace dive {
namespace {

// Checks that fish and flock request records start out empty and that copies are independent of
// their source. The fish record is checked at compile time and by changing a copy, the request by
// writing through its copied list.
static_assert(std::is_trivially_copyable_v<FishBehaviour>, "an agent record is copied whole, field by field");

TEST(FishBehaviour, FreshRecordIsAllZeroSoTheFishKeepsItsRotation) {
    FishBehaviour b;
    EXPECT_EQ(b.id, 0);
    EXPECT_EQ(b.targetDirectionMagnitude, 0.0f);
    EXPECT_EQ(b.targetDirection, Vec3::zero());
    EXPECT_EQ(b.velocity, Vec3::zero());
    EXPECT_FALSE(b.seek);
    EXPECT_FALSE(b.outOfBounds);
    EXPECT_EQ(b.transform, nullptr);
    // The bitwise comparison also reaches fields not named above, such as speed and scareRadius;
    // it shows that both ways of initialising agree, not that those fields are zero.
    EXPECT_TRUE(test::SameRecord(b, FishBehaviour{}));
}

TEST(FishBehaviour, ChangingACopyLeavesTheOriginal) {
    FishBehaviour original = test::Seeking(test::Fish({1, -8, 2}), {3, -9, 4});
    original.id = 7;
    FishBehaviour copy = original;
    copy.currentPos = {100, 100, 100};
    copy.seek = false;
    copy.speed = 9;
    EXPECT_EQ(original.currentPos, Vec3(1, -8, 2));
    EXPECT_TRUE(original.seek);
    EXPECT_EQ(original.speed, 1.0f);
    // The id was set before the copy was taken, so it travels along.
    EXPECT_EQ(copy.id, 7);
}

TEST(FlockCalculationRequest, CopyHasItsOwnListAndDefaultsAreEmpty) {
    FlockCalculationRequest empty;
    EXPECT_FALSE(empty.callback);
    EXPECT_TRUE(empty.behaviours.empty());
    EXPECT_TRUE(empty.predators.empty());
    EXPECT_EQ(empty.separationScale, 0.0f);
    EXPECT_FALSE(empty.forceGroupAreaDestination);

    FlockCalculationRequest r;
    r.behaviours = {test::Fish({0, -6, 0}), test::Fish({1, -6, 0})};
    r.separationScale = 1;
    FlockCalculationRequest copy = r;
    // Writing into an element, rather than replacing the list, would reveal storage shared with r.
    copy.behaviours[0].currentPos = {5, 5, 5};
    EXPECT_EQ(r.behaviours[0].currentPos, Vec3(0, -6, 0));
}

}  // namespace
}  // namespace dive

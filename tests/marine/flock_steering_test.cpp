// The flock worker: the results of one calculation, on the plain loop and on the grid path alike.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "marine/flock_main.hpp"
#include "tests/marine/flock_fixtures.hpp"

namespace dive {
namespace {

using test::Fish;
using test::Seeking;

enum class Path { Reference, Grid };

// Runs one calculation on a copy of the list; the grid path is padded with far-away records (at odd positions
// and out of everybody's reach) so that the school is large enough for the grid to be used.
std::vector<FishBehaviour> Calc(std::vector<FishBehaviour> school, Path path, float separationScale = 1.0f,
                                bool force = false, uint64_t seed = 1,
                                const std::vector<PredatorReach>& predators = {}) {
    const size_t n = school.size();
    Rng rng(seed);
    if (path == Path::Reference) {
        FlockMain::CalculateReference(school, separationScale, force, rng, predators);
        return school;
    }
    while (school.size() < 64)
        school.push_back(Fish({1000.0f + 50.0f * static_cast<float>(school.size()), -500, 0}));
    FlockMain::Calculate(school, separationScale, force, rng, predators);
    school.resize(n);
    return school;
}

class Steering : public ::testing::TestWithParam<Path> {};
INSTANTIATE_TEST_SUITE_P(BothPaths, Steering, ::testing::Values(Path::Reference, Path::Grid),
                         [](const ::testing::TestParamInfo<Path>& p) {
                             return p.param == Path::Reference ? "Reference" : "Grid";
                         });

void ExpectNoHeading(const FishBehaviour& b) {
    EXPECT_EQ(b.velocity, Vec3::zero());
    EXPECT_EQ(b.targetDirection, Vec3::zero());
    EXPECT_EQ(b.targetDirectionMagnitude, 0.0f);
}

TEST_P(Steering, AgentWithoutSeekOrCountedNeighbourKeepsZeroHeading) {
    struct Case {
        const char* what;
        std::vector<FishBehaviour> school;
        size_t agent;
    };
    const Case cases[] = {
        {"alone", {Fish({0, -10, 0})}, 0},
        {"neighbour beyond R", {Fish({0, -10, 0}), Fish({0, 0, 0}), Fish({4.5f, -10, 0})}, 0},
        {"neighbour exactly at R", {Fish({0, -10, 0}), Fish({0, 0, 0}), Fish({4.4f, -10, 0})}, 0},
        {"only an odd neighbour", {Fish({0, -10, 0}), Fish({1, -10, 0})}, 0},
        {"zero speed", {Fish({0, -10, 0}), Fish({1, -10, 0}, 0.0f)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNoHeading(Calc(c.school, GetParam())[c.agent]);
    }
}

TEST_P(Steering, VelocityTooShortForADirectionGivesZeroHeading) {
    // unit(v) is zero when |v| <= 1e-5: a seek term of length 1e-7 leaves no heading.
    FishBehaviour b = Calc({Seeking(Fish({0, -10, 0}, 1e-7f), {0, -10, 10})}, GetParam())[0];
    EXPECT_GT(b.velocity.z, 0.0f);
    EXPECT_EQ(b.targetDirection, Vec3::zero());
    EXPECT_EQ(b.targetDirectionMagnitude, 0.0f);
}

TEST_P(Steering, CoincidentAgentsArePushedApartOnlyWhenROfAtLeastTwo) {
    struct Case {
        float distFromNeighbour;  // with radius 1: R = distFromNeighbour
        bool pushes;
    };
    const Case cases[] = {{0.5f, false}, {1.0f, false}, {1.99f, false},
                          {2.0f, true},  {4.4f, true},  {9.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distFromNeighbour);
        int pushed = 0;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            std::vector<FishBehaviour> school = {Fish({3, -7, 2}, 1.0f, 1.0f, c.distFromNeighbour),
                                                 Fish({3, -7, 2}, 1.0f, 1.0f, c.distFromNeighbour)};
            std::vector<FishBehaviour> out = Calc(school, GetParam(), 1.0f, false, seed);
            // Agent 0's only neighbour is odd: nothing. Agent 1 draws an offset from agent 0 (x, then y, then
            // z).
            ExpectNoHeading(out[0]);
            Rng replay(seed);
            const int hi = static_cast<int>(std::trunc(c.distFromNeighbour / 2.0f));
            Vec3 offset;
            offset.x = static_cast<float>(replay.range(-hi, hi));
            offset.y = static_cast<float>(replay.range(-hi, hi));
            offset.z = static_cast<float>(replay.range(-hi, hi));
            const Vec3 p{3, -7, 2};
            Vec3 d = p - (p + offset);
            float dist = d.length();
            Vec3 expected;
            if (dist > 0 && dist < c.distFromNeighbour)
                expected = Vec3::zero() + FlockMain::Steer(unit(unit(d) / dist) * 1.0f, Vec3::zero()) * 1.0f;
            EXPECT_TRUE(test::SameBits(out[1].velocity, expected));
            if (out[1].targetDirectionMagnitude > 0) ++pushed;
            if (!c.pushes) ExpectNoHeading(out[1]);
        }
        if (c.pushes) {
            EXPECT_GT(pushed, 20) << "an offset of zero is drawn only now and then";
        }
    }
}

TEST_P(Steering, AnEmptyOffsetRangeDrawsNothing) {
    // R < 2: the range [0, 0) gives 0 without consuming the generator.
    std::vector<FishBehaviour> school(6, Fish({1, -9, 1}, 1.0f, 1.0f, 1.5f));
    Rng rng(77), untouched(77);
    if (GetParam() == Path::Reference) {
        FlockMain::CalculateReference(school, 1.0f, false, rng);
    } else {
        while (school.size() < 64)
            school.push_back(Fish({500.0f + 30.0f * static_cast<float>(school.size()), -9, 0}));
        FlockMain::Calculate(school, 1.0f, false, rng);
    }
    EXPECT_EQ(rng.next(), untouched.next());
    for (size_t i = 0; i < 6; ++i) ExpectNoHeading(school[i]);
}

TEST_P(Steering, OddIndexedAgentsNeverPushAnyone) {
    // 0 and 2 are even, 1 and 3 odd; all within R of each other.
    const std::vector<FishBehaviour> a = {Fish({0, -10, 0}), Fish({1, -10, 0}), Fish({2, -10, 0}),
                                          Fish({0, -10, 1})};
    std::vector<FishBehaviour> b = a;
    b[1].currentPos = {0.5f, -10, 0.5f};
    b[3].currentPos = {1.5f, -10, -0.5f};
    std::vector<FishBehaviour> ra = Calc(a, GetParam()), rb = Calc(b, GetParam());
    // Moving the odd agents changes nothing for the even ones.
    EXPECT_TRUE(test::SameRecord(ra[0], rb[0]));
    EXPECT_TRUE(test::SameRecord(ra[2], rb[2]));
    // Agent 0 steers away from agent 2 alone: straight along -x.
    EXPECT_TRUE(test::SameBits(ra[0].velocity, FlockMain::Steer(Vec3(-1, 0, 0), Vec3::zero())));
    EXPECT_EQ(ra[0].targetDirection, Vec3(-1, 0, 0));
    // Agent 1 (odd) is pushed by 0 and 2, which sit symmetrically on the x axis: their pushes cancel to zero.
    ExpectNoHeading(ra[1]);
    // Agent 3 is pushed by 0 (1 away, along +z) and 2 (sqrt 5 away).
    Vec3 sum = unit(Vec3(0, 0, 1)) / 1.0f + unit(Vec3(-2, 0, 1)) / std::sqrt(5.0f);
    EXPECT_NEAR(ra[3].targetDirection.x, unit(sum).x, 1e-6f);
    EXPECT_NEAR(ra[3].targetDirection.z, unit(sum).z, 1e-6f);
}

TEST_P(Steering, DestinationAboveMinusFiveIsSoughtAsIfAtMinusFive) {
    struct Case {
        Vec3 destination, as;
    };
    const Case cases[] = {
        {{10, 3, 0}, {10, -5, 0}},  {{10, -4.999f, 0}, {10, -5, 0}}, {{0, 50, 10}, {0, -5, 10}},
        {{10, -5, 0}, {10, -5, 0}}, {{10, -20, 0}, {10, -20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination.y);
        const Vec3 from{0, -5, 0};
        EXPECT_TRUE(test::SameBits(FlockMain::Seek(c.destination, from, Vec3::zero(), 1.0f),
                                   FlockMain::Seek(c.as, from, Vec3::zero(), 1.0f)));
        FishBehaviour b = Calc({Seeking(Fish(from), c.destination)}, GetParam())[0];
        FishBehaviour expected = Calc({Seeking(Fish(from), c.as)}, GetParam())[0];
        EXPECT_TRUE(test::SameBits(b.velocity, expected.velocity));
        EXPECT_TRUE(test::SameBits(b.targetDirection, expected.targetDirection));
        EXPECT_NEAR(b.targetDirection.x, unit(c.as - from).x, 1e-6f);
        EXPECT_NEAR(b.targetDirection.y, unit(c.as - from).y, 1e-6f);
        EXPECT_NEAR(b.velocity.length(), 0.5f, 1e-6f) << "the seek term is cut to length 0.5";
    }
}

TEST_P(Steering, ForceGroupAreaTriplesSeekAndWeighsSeparationAtOneHalf) {
    struct Case {
        bool force, outOfBounds;
        float separationScale;
        float seekFactor, separationWeight;
    };
    const Case cases[] = {
        {false, false, 1.0f, 1.0f, 1.0f}, {false, true, 1.0f, 1.0f, 1.0f}, {false, true, 3.0f, 1.0f, 3.0f},
        {true, false, 2.0f, 1.0f, 2.0f},  {true, true, 2.0f, 3.0f, 0.5f},  {true, true, 0.0f, 3.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "force " << c.force << " out " << c.outOfBounds << " scale " << c.separationScale);
        // Seek alone: |seek| = 0.5 x factor.
        FishBehaviour seekOnly = Calc({Seeking(Fish({0, -10, 0}), {0, -10, 20}, c.outOfBounds)}, GetParam(),
                                      c.separationScale, c.force)[0];
        EXPECT_NEAR(seekOnly.velocity.length(), 0.5f * c.seekFactor, 1e-6f);
        EXPECT_NEAR(seekOnly.velocity.z, 0.5f * c.seekFactor, 1e-6f);
        // Separation alone (agent 1 pushed by agent 0 along +x): |sep| = 0.5 x weight.
        FishBehaviour lone = Fish({1, -10, 0});
        lone.outOfBounds = c.outOfBounds;
        FishBehaviour sepOnly = Calc({Fish({0, -10, 0}), lone}, GetParam(), c.separationScale, c.force)[1];
        EXPECT_NEAR(sepOnly.velocity.x, 0.5f * c.separationWeight, 1e-6f);
        // Both: the separation is steered against the agent's velocity that already carries the seek term.
        FishBehaviour both = Seeking(Fish({1, -10, 0}), {1, -10, 20}, c.outOfBounds);
        FishBehaviour out = Calc({Fish({0, -10, 0}), both}, GetParam(), c.separationScale, c.force)[1];
        Vec3 seek = FlockMain::Seek(both.destination, both.currentPos, Vec3::zero(), 1.0f) * c.seekFactor;
        Vec3 sep = FlockMain::Steer(Vec3(1, 0, 0), seek);
        Vec3 expected = seek + sep * c.separationWeight;
        EXPECT_TRUE(test::SameBits(out.velocity, expected));
        if (expected.length() > 1e-5f) {
            EXPECT_NEAR(out.targetDirectionMagnitude, 1.0f, 1e-6f);
        }
    }
}

TEST_P(Steering, HeadingIsTheUnitOfTheVelocityAndOnlyItChanges) {
    FishBehaviour b = Seeking(Fish({2, -12, 3}, 0.7f), {-4, -6, 9});
    b.id = 42;
    b.force = 0.3f;
    b.acceleration = 9;
    b.turnSpeed = 6;
    b.distFromPredator = 18;
    b.desiredVelocity = {1, 2, 3};
    b.scaredTime = 4;
    b.targetDirection = {9, 9, 9};
    FishBehaviour out = Calc({b}, GetParam())[0];
    FishBehaviour expected = b;
    expected.velocity = out.velocity;
    expected.targetDirection = out.targetDirection;
    expected.targetDirectionMagnitude = out.targetDirectionMagnitude;
    EXPECT_TRUE(test::SameRecord(out, expected));
    EXPECT_NEAR(out.targetDirection.length(), 1.0f, 1e-6f);
    EXPECT_NEAR(Vec3::dot(out.targetDirection, unit(out.velocity)), 1.0f, 1e-6f);
}

TEST_P(Steering, FishFleeAPredatorWithinItsReachUnlessOutOfBounds) {
    struct Case {
        const char* what;
        FishBehaviour fish;
        std::vector<PredatorReach> predators;
        Vec3 heading;  // expected unit heading, or zero
    };
    const Vec3 at{0, -20, 0};
    const Case cases[] = {
        {"within reach", Fish(at), {{{3, -20, 0}, 5}}, {-1, 0, 0}},
        {"right at the reach", Fish(at), {{{5, -20, 0}, 5}}, {-1, 0, 0}},
        {"beyond reach", Fish(at), {{{5.01f, -20, 0}, 5}}, {}},
        // Flight outweighs the seek term: the fish turns away from a predator between it and its goal.
        {"seeking past it", Seeking(Fish(at), {10, -20, 0}), {{{3, -20, 0}, 5}}, {-1, 0, 0}},
        // Out of bounds the fish heads home whatever is near.
        {"out of bounds", Seeking(Fish(at), {10, -20, 0}, true), {{{3, -20, 0}, 5}}, {1, 0, 0}},
        // A predator above is fled as if it were no higher than y = -10.
        {"predator near the surface", Fish({0, -12, 0}), {{{0, -1, 0}, 20}}, {0, -1, 0}},
        {"two predators, one each side", Fish(at), {{{3, -20, 0}, 5}, {{0, -20, -3}, 5}},
         unit(Vec3(-1, 0, 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FishBehaviour b = Calc({c.fish}, GetParam(), 1.0f, false, 1, c.predators)[0];
        EXPECT_NEAR(b.targetDirection.x, c.heading.x, 1e-5f);
        EXPECT_NEAR(b.targetDirection.y, c.heading.y, 1e-5f);
        EXPECT_NEAR(b.targetDirection.z, c.heading.z, 1e-5f);
    }
}

TEST(SteeringFunctions, SteerAndClampMagnitudeCutToTheLimit) {
    EXPECT_EQ(FlockMain::ClampMagnitude({0.3f, 0, 0}, 0.5f), Vec3(0.3f, 0, 0));
    EXPECT_TRUE(test::SameBits(FlockMain::ClampMagnitude({3, 0, 4}, 0.5f), unit(Vec3(3, 0, 4)) * 0.5f));
    EXPECT_EQ(FlockMain::Steer({0.2f, 0, 0}, {0.1f, 0, 0}), Vec3(0.2f, 0, 0) - Vec3(0.1f, 0, 0));
    EXPECT_NEAR(FlockMain::Steer({4, 0, 3}, Vec3::zero()).length(), 0.5f, 1e-6f);
    EXPECT_EQ(FlockMain::Seek({1, -10, 0}, {1, -10, 0}, Vec3::zero(), 1.0f), Vec3::zero());
    Rng rng(1);
    EXPECT_EQ(FlockMain::Separate(Fish({0, -10, 0}), {}, 0, 0, rng), Vec3::zero());
}

}  // namespace
}  // namespace dive

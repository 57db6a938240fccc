// The grid path of the flock worker gives the plain loop's results bit for bit, random draws included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "marine/flock_main.hpp"
#include "tests/marine/flock_fixtures.hpp"

namespace dive {
namespace {

enum class Layout {
    Loose,
    Spread,
    Dense,
    Clumps,
    Spawn,
    MixedReach,
    Line,
    Wide,
    FarFromOrigin,
    Tiny,
    NonFinite,
    OddValues
};

const char* Name(Layout l) {
    switch (l) {
        case Layout::Loose:
            return "loose";
        case Layout::Spread:
            return "spread";
        case Layout::Dense:
            return "dense";
        case Layout::Clumps:
            return "clumps";
        case Layout::Spawn:
            return "spawn";
        case Layout::MixedReach:
            return "mixed reach";
        case Layout::Line:
            return "line";
        case Layout::Wide:
            return "wide";
        case Layout::FarFromOrigin:
            return "far from origin";
        case Layout::Tiny:
            return "tiny";
        case Layout::NonFinite:
            return "non-finite";
        case Layout::OddValues:
            return "odd values";
    }
    return "?";
}

// A school of n fish with the controller's default R (4.4) unless the layout says otherwise.
std::vector<FishBehaviour> School(Layout layout, int n, uint64_t seed) {
    Rng rng(seed);
    std::vector<FishBehaviour> s(static_cast<size_t>(n));
    const float R = 4.4f;
    // Side of a cube holding `perReach` fish per R^3.
    auto side = [&](float perReach) { return R * std::cbrt(static_cast<float>(n) / perReach); };
    // loose: the fish controller's own density, 4 fish in a 20 x 20 x 20 group area (most fish have nobody
    // within reach, the coarsest cells).
    const float loose = side(0.043f), spread = side(1.0f), dense = side(8.0f);
    const Vec3 anchor{rng.range(-50.0f, 50.0f), rng.range(-40.0f, -10.0f), rng.range(-50.0f, 50.0f)};
    for (int i = 0; i < n; ++i) {
        FishBehaviour& b = s[static_cast<size_t>(i)];
        b.id = i;
        b.speed = rng.range(0.1f, 1.0f);
        b.force = rng.range(0.01f, 0.4f);
        b.radius = 2.0f;
        b.distFromNeighbour = 2.2f;
        b.seek = rng.range(0, 3) == 0;
        b.outOfBounds = rng.range(0, 4) == 0;
        b.destination =
            anchor + Vec3(rng.range(-10.0f, 10.0f), rng.range(-10.0f, 10.0f), rng.range(-10.0f, 10.0f));
        auto box = [&](float a) { return Vec3(rng.range(0.0f, a), rng.range(0.0f, a), rng.range(0.0f, a)); };
        switch (layout) {
            case Layout::Loose:
                b.currentPos = anchor + box(loose);
                break;
            case Layout::Spread:
                b.currentPos = anchor + box(spread);
                break;
            case Layout::Dense:
                b.currentPos = anchor + box(dense);
                break;
            case Layout::Clumps:
                // Fish share a handful of points (random offsets for every coincident pair), the rest spread.
                b.currentPos = rng.range(0, 2) == 0 ? anchor + Vec3(static_cast<float>(rng.range(0, 6)), 0, 0)
                                                    : anchor + box(spread);
                break;
            case Layout::Spawn:
                b.currentPos = anchor;
                break;
            case Layout::MixedReach:
                b.currentPos = anchor + box(spread);
                b.radius = rng.range(-1.0f, 5.0f);
                b.distFromNeighbour = rng.range(0.0f, 3.0f);
                if (i % 97 == 5) b.distFromNeighbour = 1000.0f;
                if (i % 211 == 7) b.radius = std::numeric_limits<float>::infinity();
                if (i % 13 == 3)
                    b.currentPos = s[static_cast<size_t>(i / 2 * 2 - (i > 1 ? 2 : 0))].currentPos;
                break;
            case Layout::Line:
                b.currentPos = anchor + Vec3(rng.range(0.0f, R * static_cast<float>(n) / 4.0f), 0, 0);
                break;
            case Layout::Wide:
                // A few tight groups very far apart: the grid must coarsen its cells, never allocate the
                // empty space.
                b.currentPos = Vec3(static_cast<float>(rng.range(0, 4)) * 1e6f, -10, 0) + box(10.0f);
                break;
            case Layout::FarFromOrigin:
                b.currentPos = Vec3(3e5f, -20, -7e5f) + box(spread);
                break;
            case Layout::Tiny:
                b.currentPos = anchor + box(0.01f * spread);
                b.radius = 0.02f;
                b.distFromNeighbour = 1.0f;
                break;
            case Layout::NonFinite:
                b.currentPos = anchor + box(spread);
                if (i % 17 == 2) b.currentPos.x = std::numeric_limits<float>::quiet_NaN();
                if (i % 19 == 4) b.currentPos.y = std::numeric_limits<float>::infinity();
                if (i % 23 == 6) b.currentPos.z = -std::numeric_limits<float>::infinity();
                if (i % 29 == 8) b.currentPos = {3e38f, -3e38f, 3e38f};
                break;
            case Layout::OddValues: {
                // Speeds and destinations that every lane of the steering must round, or fail to, exactly as
                // the scalar code: zero, negative, tiny, huge and non-finite speeds; destinations on the
                // fish, a hair off it, above the depth limit or undefined; seek lengths right at the cut.
                const float inf = std::numeric_limits<float>::infinity();
                const float nan = std::numeric_limits<float>::quiet_NaN();
                const float speeds[] = {0.0f, -0.0f, -1.0f, 1e-30f, 1e30f, inf, -inf, nan, 0.5f, 0.3f};
                b.speed = speeds[rng.range(0, 10)];
                b.seek = rng.range(0, 2) == 0;
                b.currentPos = anchor + box(spread);
                if (i % 5 == 1) b.currentPos = s[static_cast<size_t>(i - 1)].currentPos;  // coincident pairs
                switch (rng.range(0, 6)) {
                    case 0:
                        b.destination = b.currentPos;
                        break;
                    case 1:
                        b.destination = b.currentPos + Vec3(1e-6f, 0, 0);
                        break;
                    case 2:
                        b.destination = Vec3(b.currentPos.x, rng.range(-5.0f, 40.0f), b.currentPos.z);
                        break;
                    case 3:
                        b.destination = Vec3(nan, b.currentPos.y, inf);
                        break;
                    default:
                        break;
                }
                break;
            }
        }
    }
    return s;
}

struct Case {
    Layout layout;
    std::vector<int> sizes;
};

TEST(FlockGridEquivalence, RandomSchoolsMatchThePlainLoopBitForBit) {
    const std::vector<int> all = {1, 2, 3, 7, 23, 24, 25, 40, 100, 257, 1000, 2000, 5000};
    const std::vector<int> small = {1, 2, 5, 24, 25, 64, 300, 1000};
    const Case cases[] = {
        {Layout::Loose, {24, 100, 1000, 5000}},
        {Layout::Spread, all},
        {Layout::Dense, {24, 100, 1000, 5000}},
        {Layout::Clumps, all},
        {Layout::Spawn, small},
        {Layout::MixedReach, all},
        {Layout::Line, {24, 100, 1000}},
        {Layout::Wide, {24, 500, 3000}},
        {Layout::FarFromOrigin, {24, 1000}},
        {Layout::Tiny, {24, 1000}},
        {Layout::NonFinite, {24, 100, 1000}},
        {Layout::OddValues, {24, 25, 26, 27, 63, 64, 65, 67, 129, 1000}},
    };
    FlockWorkspace ws;  // reused, as the worker reuses its own
    uint64_t seed = 1000;
    for (const Case& c : cases) {
        for (int n : c.sizes) {
            ++seed;
            SCOPED_TRACE(::testing::Message() << Name(c.layout) << ", " << n << " fish, seed " << seed);
            const std::vector<FishBehaviour> school = School(c.layout, n, seed);
            const bool force = seed % 2 == 0;
            const float scale = seed % 3 == 0 ? 1.0f : 0.75f + static_cast<float>(seed % 5);
            std::vector<FishBehaviour> reference = school, fast = school;
            // Every other school is hunted: two predators among its fish.
            std::vector<PredatorReach> predators;
            if (seed % 2 == 1 && !school.empty()) {
                predators.push_back({school[0].currentPos + Vec3(1, 0.5f, 0), 6.0f});
                predators.push_back({school[school.size() / 2].currentPos + Vec3(0, 0, -2), 12.0f});
            }
            Rng refRng(seed * 7), fastRng(seed * 7);
            FlockMain::CalculateReference(reference, scale, force, refRng, predators);
            FlockMain::Calculate(fast, scale, force, fastRng, ws, predators);
            ASSERT_EQ(fast.size(), reference.size());
            int mismatches = 0;
            for (size_t i = 0; i < fast.size() && mismatches < 5; ++i) {
                ::testing::AssertionResult same = test::SameRecord(fast[i], reference[i]);
                if (!same) {
                    ++mismatches;
                    ADD_FAILURE() << "record " << i << ": " << same.message();
                }
            }
            // Same draws, in the same order: both generators are in the same state.
            EXPECT_EQ(fastRng.next(), refRng.next());
        }
    }
}

// Every float bit for bit, except that two NaNs count as the same: which NaN an operation on two NaNs keeps
// depends on the compiler's operand order, in the plain loop as much as anywhere.
bool SameUpToNaN(float a, float b) {
    return test::Bits(a) == test::Bits(b) || (std::isnan(a) && std::isnan(b));
}

::testing::AssertionResult SameSteering(const FishBehaviour& a, const FishBehaviour& b) {
    const float fa[] = {a.velocity.x,
                        a.velocity.y,
                        a.velocity.z,
                        a.targetDirection.x,
                        a.targetDirection.y,
                        a.targetDirection.z,
                        a.targetDirectionMagnitude};
    const float fb[] = {b.velocity.x,
                        b.velocity.y,
                        b.velocity.z,
                        b.targetDirection.x,
                        b.targetDirection.y,
                        b.targetDirection.z,
                        b.targetDirectionMagnitude};
    for (int k = 0; k < 7; ++k)
        if (!SameUpToNaN(fa[k], fb[k]))
            return ::testing::AssertionFailure() << "field " << k << ": " << fa[k] << " vs " << fb[k];
    return ::testing::AssertionSuccess();
}

// Separation weights that turn a zero separation term into -0 or NaN, on schools whose speeds and
// destinations are just as odd: the lanes must give the scalar code's bits for every one of them.
TEST(FlockGridEquivalence, OddWeightsMatchThePlainLoopBitForBit) {
    const float weights[] = {0.0f, -2.0f, 1e-30f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    FlockWorkspace ws;
    uint64_t seed = 77;
    for (float w : weights) {
        for (bool force : {false, true}) {
            ++seed;
            SCOPED_TRACE(::testing::Message() << "weight " << w << ", force " << force << ", seed " << seed);
            const std::vector<FishBehaviour> school = School(Layout::OddValues, 301, seed);
            std::vector<FishBehaviour> reference = school, fast = school;
            Rng refRng(seed), fastRng(seed);
            FlockMain::CalculateReference(reference, w, force, refRng);
            FlockMain::Calculate(fast, w, force, fastRng, ws);
            int pushed = 0;
            for (size_t i = 0; i < fast.size(); ++i) {
                ASSERT_TRUE(SameSteering(fast[i], reference[i])) << "record " << i;
                // The fields the calculation does not write stay as they were.
                FishBehaviour unwritten = fast[i];
                unwritten.velocity = school[i].velocity;
                unwritten.targetDirection = school[i].targetDirection;
                unwritten.targetDirectionMagnitude = school[i].targetDirectionMagnitude;
                ASSERT_TRUE(test::SameRecord(unwritten, school[i])) << "record " << i;
                pushed += !(reference[i].velocity == Vec3::zero());
            }
            EXPECT_GT(pushed, 50) << "the school must exercise the steering, not only zero velocities";
            EXPECT_EQ(fastRng.next(), refRng.next());
        }
    }
}

// Neighbours placed just inside R (the last float distance the plain loop still counts) and just outside: the
// grid's search must not lose a single one to rounding.
TEST(FlockGridEquivalence, NeighboursRightAtTheSeparationDistance) {
    Rng rng(31337);
    std::vector<FishBehaviour> school;
    int inside = 0;
    for (int k = 0; k < 400; ++k) {
        const Vec3 p{rng.range(-500.0f, 500.0f), rng.range(-300.0f, -10.0f), rng.range(-500.0f, 500.0f)};
        const Vec3 dir = unit(Vec3(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f)));
        const float R = 4.4f;
        // Walk t up from just below R to the last step whose computed distance is still below R.
        float t = R * (1 - 1e-5f);
        while ((p - (p + dir * std::nextafter(t, 10.0f))).length() < R) t = std::nextafter(t, 10.0f);
        if (k % 2 == 1) t = std::nextafter(t, 10.0f);  // every other pair just outside
        FishBehaviour even = test::Fish(p + dir * t), odd = test::Fish(p);
        inside += (p - even.currentPos).length() < R;
        school.push_back(even);  // even index: counted by the odd agent beside it
        school.push_back(odd);
    }
    ASSERT_GT(inside, 150);
    std::vector<FishBehaviour> reference = school, fast = school;
    Rng a(5), b(5);
    FlockMain::CalculateReference(reference, 1.0f, false, a);
    FlockMain::Calculate(fast, 1.0f, false, b);
    int pushed = 0;
    for (size_t i = 0; i < fast.size(); ++i) {
        EXPECT_TRUE(test::SameRecord(fast[i], reference[i])) << i;
        pushed += i % 2 == 1 && reference[i].targetDirectionMagnitude > 0;
    }
    EXPECT_EQ(pushed, inside);
}

TEST(FlockGridEquivalence, CoarseGridForAThinlySpreadSchoolStaysSmall) {
    std::vector<FishBehaviour> school = School(Layout::Wide, 2000, 5);
    FlockNeighbourGrid grid;
    grid.Build(school, 4.4f);
    EXPECT_EQ(grid.PointCount(), 1000);
    EXPECT_GT(grid.CellSize(), 300.0) << "about 3e6 units of x spread over at most 8 x 1000 + 512 cells";
}

}  // namespace
}  // namespace dive

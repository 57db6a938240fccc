// A hunted school: fish flee a predator within its reach, the school splits around it, and re-forms once it
// has gone; with no predator near, the worker's results are the plain loop's (see the equivalence tests).
#include "tests/marine/schools_fixture.hpp"

namespace dive {
namespace {

using test::Hunter;
using test::School;
using test::json;

class SchoolFlight : public test::SchoolsTest {};

// The share of fish within `r` of `p`, averaged over `frames` frames.
float ShareNear(FishFlockController* s, Vec3 p, float r, int frames) {
    int near = 0, all = 0;
    for (int f = 0; f < frames; ++f) {
        test::SchoolsTest::Step();
        for (auto& t : s->agentsTransforms) {
            ++all;
            near += Vec3::distance(t->position(), p) < r ? 1 : 0;
        }
    }
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
}

TEST_F(SchoolFlight, FishFleeAPredatorWithinItsReachAndReformAfter) {
    // The anchor stays put (swimming area = group area); the predator hangs in the middle of the school, its
    // mouth far away so that it scares without biting.
    const json settle = {{"fishAmount", 80},
                         {"swimmingAreaWidth", 14},
                         {"swimmingAreaHeight", 14},
                         {"swimmingAreaDepth", 14},
                         {"groupAreaWidth", 14},
                         {"groupAreaHeight", 14},
                         {"groupAreaDepth", 14},
                         {"minAcceleration", 3},
                         {"maxAcceleration", 5}};
    const Vec3 centre{0, -30, 0};
    Load({School("Hunted", centre, settle), School("Calm", centre + Vec3(100, 0, 0), settle),
          Hunter("Shark", centre, "Hunted", {{"speed", 0}, {"turnSpeed", 0}, {"radius", 5}}, {0, 0, 500})});
    FishFlockController* hunted = SchoolNamed("Hunted");
    FishFlockController* calm = SchoolNamed("Calm");
    Predator* shark = findObject("Shark")->getComponent<Predator>();
    Step(240);  // both schools spread through their areas; the hunted one keeps clear of the shark

    const float calmShare = ShareNear(calm, centre + Vec3(100, 0, 0), 4.0f, 300);
    const float huntedShare = ShareNear(hunted, centre, 4.0f, 300);
    EXPECT_GT(calmShare, 0.05f) << "an unhunted school fills the middle of its area";
    EXPECT_LT(huntedShare, calmShare * 0.5f) << "the hunted school opens round the predator";

    // The predator leaves (it scares nobody any more): the school closes up again.
    shark->radius = 0;
    Step(300);
    const float afterShare = ShareNear(hunted, centre, 4.0f, 300);
    EXPECT_GT(afterShare, calmShare * 0.6f);
    EXPECT_EQ(shark->bites(), 0);
}

}  // namespace
}  // namespace dive

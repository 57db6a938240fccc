// The edge of every dive site: a diver who holds "forward" for ten minutes, whatever way it first faced and in
// either view, stays in the water, over ground, inside the site, and keeps swimming instead of sticking to the
// edge. The real site files, the whole runtime, the dive controller reading the held key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/seabed/seabed_terrain.hpp"
#include "diver/camera_manager.hpp"
#include "diver/site_boundary.hpp"
#include "diver/third_person_swimmer.hpp"
#include "dive_fixture.hpp"

namespace dive::test {
namespace {

struct Swim {
    const char* site;
    bool firstPerson;
    int heading;  // degrees the diver first faces
};

class SiteEdge : public DiveTest, public ::testing::WithParamInterface<Swim> {};

// Ten game minutes; a long frame (five physics steps) keeps the run to about a second and a half.
constexpr float kSwimStep = 0.1f;
constexpr float kSwimSeconds = 600.0f;

TEST_P(SiteEdge, TenMinutesStraightAheadNeverLeavesTheSite) {
    const Swim& swim = GetParam();
    game->step = kSwimStep;
    game->load(swim.site);
    ASSERT_TRUE(RunUntil([] { return BoxShows("tutorial"); }, 10.0f)) << "the dive starts with the tutorial";
    TapWhenSettled("Canvas/Dialog/Ok");
    SceneObject* diver = Diver();
    ASSERT_NE(diver, nullptr);
    auto* motor = diver->getComponent<ThirdPersonSwimmer>();
    ASSERT_TRUE(RunUntil([&] { return motor->enabledAndActive() && motor->m_IsSwimming; }, 20.0f));
    if (swim.firstPerson) {
        Press(Key::V);
        ASSERT_EQ(CameraManager::instance->currentCameraInput, CameraInputType::FirstPersonCamera);
    }
    const SiteBoundary* edge = SiteBoundary::instance.get();
    ASSERT_NE(edge, nullptr) << "every dive site has a boundary";
    const SeabedTerrain* ground = SeabedTerrain::active();
    ASSERT_NE(ground, nullptr);
    ASSERT_GT(edge->Radius(), 50.0f);
    const Vec2 centre = edge->Centre();
    // Corners count too: the ground is a square, the boundary a circle inside it.
    EXPECT_LT(edge->Radius(), ground->halfSize());

    // Facing the heading from the landing spot, "forward" is held for ten minutes.
    diver->setRotation(Quat::euler(0.0f, static_cast<float>(swim.heading), 0.0f));
    Hold(Key::W, true);
    float farthest = 0.0f, travelled = 0.0f;
    float windowStart = 0.0f, windowTravel = 0.0f, slowestWindow = 1e9f;
    Vec3 last = diver->position();
    int failures = 0;
    for (int frame = 0; frame * kSwimStep < kSwimSeconds && failures < 3; ++frame) {
        game->frames(1);
        const Vec3 p = diver->position();
        const float r = Vec2{p.x - centre.x, p.z - centre.y}.length();
        farthest = std::max(farthest, r);
        const float step = Vec2{p.x - last.x, p.z - last.z}.length();
        travelled += step;
        windowTravel += step;
        last = p;
        const float t = static_cast<float>(frame + 1) * kSwimStep;
        if (t - windowStart >= 30.0f) {
            slowestWindow = std::min(slowestWindow, windowTravel);
            windowStart = t;
            windowTravel = 0.0f;
        }
        const bool inWater = motor->m_IsSwimming;
        const bool overGround = std::fabs(p.x - centre.x) < ground->halfSize() - 1.0f &&
                                std::fabs(p.z - centre.y) < ground->halfSize() - 1.0f;
        const bool aboveSeabed = p.y > ground->field().heightAt(p.x, p.z) - 1.0f;
        const bool belowSurface = p.y < 1.0f;
        if (!(inWater && overGround && aboveSeabed && belowSurface && r <= edge->Radius() + 1.0f)) {
            ++failures;
            ADD_FAILURE() << "at " << t << " s the diver is at (" << p.x << ", " << p.y << ", " << p.z
                          << "), r " << r << (inWater ? "" : ", out of the water")
                          << (overGround ? "" : ", over the void") << (aboveSeabed ? "" : ", under the seabed")
                          << (belowSurface ? "" : ", above the surface");
        }
    }
    Hold(Key::W, false);
    EXPECT_GT(farthest, edge->Radius() - edge->turnWidth) << "the swim reached the turning band";
    EXPECT_GT(slowestWindow, 60.0f) << "in every half minute the diver swims on, not stuck at the edge";
    EXPECT_GT(travelled, 0.3f * ThirdPersonSwimmer::kSwimSpeed * kSwimSeconds) << "a swim, not a drift";
}

// Every site in the eight compass directions, the views taking turns (third person along the axes, first person
// along the diagonals): each direction once and each view four times a site, at half the cost of both everywhere.
std::vector<Swim> EverySwim() {
    std::vector<Swim> out;
    for (const char* site : {"level1", "level2", "level4", "level5"})
        for (int heading = 0; heading < 360; heading += 45) out.push_back({site, heading % 90 != 0, heading});
    return out;
}

// One test per swim, so they run side by side and a failure names its swim.
INSTANTIATE_TEST_SUITE_P(Sites, SiteEdge, ::testing::ValuesIn(EverySwim()), [](const auto& p) {
    return std::string(p.param.site) + (p.param.firstPerson ? "_first_" : "_third_") + std::to_string(p.param.heading);
});

}  // namespace
}  // namespace dive::test

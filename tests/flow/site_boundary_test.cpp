// The edge of every dive site: a diver who holds "forward" for ten minutes, whatever way it first faced and in
// either view, stays in the water, over ground, inside the site, and keeps swimming instead of sticking to the
// edge. The real site files, the whole runtime, the dive controller reading the held key.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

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
};

class SiteEdge : public DiveTest, public ::testing::WithParamInterface<Swim> {};

// Ten game minutes per heading; a long frame (five physics steps) keeps the whole run to seconds.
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

    const Vec3 start = diver->position();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int heading = 0; heading < 360; heading += 45) {
        SCOPED_TRACE("heading " + std::to_string(heading));
        // Back to the landing spot, facing the new way; then "forward" is held for ten minutes.
        diver->setPosition(start);
        diver->setRotation(Quat::euler(0.0f, static_cast<float>(heading), 0.0f));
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
        EXPECT_GT(travelled, 0.6f * ThirdPersonSwimmer::kSwimSpeed * kSwimSeconds * 0.5f);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    RecordProperty("wall_seconds", std::to_string(wall));
}

INSTANTIATE_TEST_SUITE_P(Sites, SiteEdge,
                         ::testing::Values(Swim{"level1", false}, Swim{"level1", true}, Swim{"level2", false},
                                           Swim{"level2", true}, Swim{"level4", false}, Swim{"level4", true},
                                           Swim{"level5", false}, Swim{"level5", true}),
                         [](const auto& p) {
                             return std::string(p.param.site) + (p.param.firstPerson ? "_first" : "_third");
                         });

}  // namespace
}  // namespace dive::test

#include <cmath>

#include "floating_fixture.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace dive::test {
namespace {

using BuoyancyTest = FloatingTest;

TEST_F(BuoyancyTest, SamplePointsLieOnAGridOverTheBoxCentredOnTheOrigin) {
    const struct {
        int sx, sz;
        Vec3 box;
        std::vector<Vec3> points;
    } cases[] = {
        {2, 2, {4, 1, 6}, {{-2, 0.5f, -3}, {-2, 0.5f, 3}, {2, 0.5f, -3}, {2, 0.5f, 3}}},
        {3, 2, {4, 1, 6}, {{-2, 0.5f, -3}, {-2, 0.5f, 3}, {0, 0.5f, -3}, {0, 0.5f, 3}, {2, 0.5f, -3}, {2, 0.5f, 3}}},
        // No slices, or one, is two.
        {0, 1, {2, 2, 2}, {{-1, 0.5f, -1}, {-1, 0.5f, 1}, {1, 0.5f, -1}, {1, 0.5f, 1}}},
    };
    for (const auto& c : cases) {
        Restart();
        makeSea();
        Buoyancy* b = makeFloater({5, 0, 5}, c.box);
        b->SlicesX = c.sx;
        b->SlicesZ = c.sz;
        b->ypos = 0.5f;
        b->interpolation = 3;
        b->sinkForce = 4.5f;
        frames(1);
        ASSERT_EQ(b->blobs.size(), c.points.size()) << c.sx << " x " << c.sz;
        for (size_t i = 0; i < c.points.size(); ++i) EXPECT_TRUE(Near(b->blobs[i], c.points[i], 1e-6f)) << i;
        EXPECT_EQ(b->prevBoya.size(), c.points.size());
        EXPECT_EQ(b->prevBoya[0].size(), 3u);
        float shares = 0;
        for (float s : b->sinkForces) shares += s;
        EXPECT_NEAR(shares, 4.5f, 1e-4f) << "the sinking shares add up to the whole";
        EXPECT_TRUE(Near(b->rrigidbody->centerOfMass(), {0, -1, 0}, 1e-6f));
    }
}

// Vertical speed after one physics step of the pushes made in the frame before: dv = F / m * dt.
float pushedSpeed(Buoyancy* b) {
    Engine::get().runFrame(kStep);  // start, first step: the pushes are queued
    Engine::get().runFrame(kStep);  // the physics step applies them
    return b->rrigidbody->velocity().y;
}

TEST_F(BuoyancyTest, EachPointIsPushedByMagnitudeTimesItsDepth) {
    const struct {
        const char* name;
        float bodyY, seaY;
        bool seaOn, sinking;
        float expected;  // m/s after one step, 4 points, 1 kg
    } cases[] = {
        // A point 1 under the surface gets 2 up; 1 above it, 2 down.
        {"under", -1, 0, true, false, 4 * 2 * kStep},
        {"over", 1, 0, true, false, -4 * 2 * kStep},
        {"raised sea", 2, 3, true, false, 4 * 2 * kStep},
        // A switched-off sea is flat at height 0, wherever its object is.
        {"sea off", -1, 3, false, false, 4 * 2 * kStep},
        // Sinking: a deep point's push is held to 3, and the shares of the extra push add up to sinkForce.
        {"sinking deep", -10, 0, true, true, (4 * 3 - 3.0f) * kStep},
    };
    for (const auto& c : cases) {
        Restart();
        OceanSurface* sea = makeSea(c.seaY);
        Buoyancy* b = makeFloater({0, c.bodyY, 0});
        b->moreAccurate = true;
        b->sink = c.sinking;
        sea->setEnabled(c.seaOn);
        EXPECT_NEAR(pushedSpeed(b), c.expected, 2e-3f) << c.name;
    }
}

TEST_F(BuoyancyTest, NearestModeBlendsEachPointWithTheOneBefore) {
    makeSea();
    Buoyancy* b = makeFloater({0, -1, 0});
    b->object().setEulerAngles({10, 0, 0});  // pitched: the bow points and the stern points sit at other depths
    frames(1);
    // The step's own rule, from the last smoothed value of the step before (0 at first).
    float smoothed = 0;
    for (const Vec3& local : b->blobs) {
        const float y = b->object().localToWorldPoint(local).y;
        smoothed += (2.0f * y - smoothed) * 0.5f;
    }
    EXPECT_NEAR(b->prevBuoyancy, smoothed, 1e-4f);
    EXPECT_EQ(b->bbboyancy, b->prevBuoyancy);
}

TEST_F(BuoyancyTest, TheSidewaysForcesFadeWithSpeedAndStopAtFifty) {
    const struct {
        float speed, share;
    } cases[] = {{0, 1}, {25, 0.5f}, {50, 0}, {80, 0}};
    for (const auto& c : cases) {
        Restart();
        makeSea(0, 10, 0);  // a 10 m/s wind along +x over a still sea
        Buoyancy* b = makeFloater({0, 0, 0});
        b->magnitude = 0;
        b->WindAffectsPosition = true;
        b->WindFactor = 1;
        b->getComponent<PhysicsBody>()->setVelocity({0, c.speed, 0});
        frames(2);
        EXPECT_NEAR(b->getComponent<PhysicsBody>()->velocity().x, 10.0f * c.share * kStep, 1e-3f) << c.speed;
    }
}

TEST_F(BuoyancyTest, ANegativeDampingActsAsItsSize) {
    makeSea();
    Buoyancy* b = makeFloater({0, 0, 0});
    b->magnitude = 0;
    b->dampCoeff = -0.5f;
    PhysicsBody* body = b->getComponent<PhysicsBody>();
    body->setVelocity({0, -1, 0});
    frames(2);
    EXPECT_EQ(b->dampCoeff, 0.5f);
    // Four points each pushed up by 0.5 per m/s of fall: the fall slows, it does not speed up.
    EXPECT_NEAR(body->velocity().y, -1 + 4 * 0.5f * kStep, 2e-3f);
}

TEST_F(BuoyancyTest, WithoutARendererEachVisibilityOptionIsLoggedOnceAndDropped) {
    makeSea();
    Buoyancy* b = makeFloater({0, -1, 0});
    b->cvisible = true;
    b->svisible = true;
    frames(5);
    EXPECT_EQ(plainLines("Renderer to check visibility not assigned."), 2);
    EXPECT_FALSE(b->cvisible);
    EXPECT_FALSE(b->wvisible);
    EXPECT_FALSE(b->svisible);
    // Such a body counts as always on screen and floats as usual.
    EXPECT_TRUE(b->visible);
    EXPECT_GT(b->getComponent<PhysicsBody>()->velocity().y, 0.0f);
}

TEST_F(BuoyancyTest, ComingBackOnScreenSeatsTheBodyOnTheSurfaceAtMostEverySixteenFrames) {
    OceanSurface* sea = makeSea(0.5f);
    Buoyancy* b = makeFloater({2, -4, 1});
    b->lastvisible = false;  // the first step sees it appear
    frames(1);
    EXPECT_NEAR(b->object().position().y, 0.5f, 1e-5f);
    EXPECT_EQ(b->lastFrame, 1);
    sea->setEnabled(false);
    b->object().setPosition({2, -4, 1});
    b->lastvisible = false;
    frames(1);
    EXPECT_NEAR(b->object().position().y, -4.0f, 0.01f) << "too soon after the last";
    for (int i = 0; i < 15; ++i) b->lastvisible = false, frames(1);
    EXPECT_NEAR(b->object().position().y, 0.0f, 0.01f) << "a switched-off sea is flat at 0";
}

TEST_F(BuoyancyTest, BuoyancyEnableSwitchesItOnATenthOfASecondIn) {
    makeSea();
    Buoyancy* b = makeFloater({0, -1, 0});
    b->setEnabled(false);
    auto* e = b->object().addComponent<BuoyancyEnable>();
    frames(5);  // 0.1 s
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(b->blobs.empty()) << "not started while off";
    frames(1);
    EXPECT_TRUE(b->enabled());
    EXPECT_FALSE(e->enabled());
    frames(1);
    EXPECT_EQ(b->blobs.size(), 4u);
}

TEST_F(BuoyancyTest, ABoatOfFifteenHundredKilosFloatsAtItsWaterlineAndStaysUpright) {
    // The dive boat's hull box and settings, on a sea with a fresh breeze (waves of a few tens of centimetres).
    OceanSurface* sea = makeSea(0, 7);
    sea->waves.fetch = 10;
    Buoyancy* b = makeFloater({0, 1.5f, 0}, {3.2f, 1.4f, 9.0f}, 1500, true);
    b->magnitude = 6000;
    b->ypos = -0.61f;  // where 4 x 6000 N per metre hold 1,500 kg with the origin on the water
    b->dampCoeff = 1500;
    b->useFixedUpdate = true;
    b->interpolation = 3;
    PhysicsBody* body = b->getComponent<PhysicsBody>();
    body->setDrag(0.2f);
    body->setAngularDrag(0.5f);
    frames(150);  // three seconds to settle from a drop of one and a half metres
    float worstTilt = 0, meanGap = 0;
    int n = 0;
    for (int i = 0; i < 250; ++i) {
        frames(1);
        const Vec3 p = b->object().position();
        meanGap += p.y - sea->smoothDisplacedWaterHeight(p.x, p.z);
        ++n;
        const Vec3 up = b->object().rotation() * Vec3::up();
        worstTilt = std::max(worstTilt, std::acos(std::clamp(up.y, -1.0f, 1.0f)) * kRad2Deg);
    }
    EXPECT_NEAR(meanGap / n, 0.0f, 0.1f) << "rides with its origin on the waterline";
    EXPECT_LT(worstTilt, 12.0f) << "degrees";
    const Vec3 p = b->object().position();
    EXPECT_LT(Vec2(p.x, p.z).length(), 2.0f) << "no wind force asked for: it does not wander off";
}

}  // namespace
}  // namespace dive::test

/*
 * Runs small seas frame by frame and checks how two kinds of object follow them. One sits at a
 * fixed offset above the water beneath it; the other eases towards an averaged height and keeps
 * its object level. Each test builds the sea first and then the object, and runs frames before
 * comparing positions.
 */
#include <cmath>

#include "floating_fixture.hpp"

namespace dive::test {
namespace {

using SurfaceFollowers = FloatingTest;

Boyant* makeBoyant(Vec3 at, float offset) {
    SceneObject* o = createObject("Marker");
    o->setPosition(at);
    auto* b = o->addComponent<Boyant>();
    b->buoyancy = offset;
    return b;
}

TEST_F(SurfaceFollowers, BoyantSitsItsOffsetAboveTheWaterUnderIt) {
    makeSea();
    Boyant* calm = makeBoyant({3, 7, -2}, 0.5f);
    frames(3);
    EXPECT_TRUE(Near(calm->object().position(), {3, 0.5f, -2}, 1e-6f));

    Restart();
    OceanSurface* sea = makeSea(0.25f, 8);
    Boyant* b = makeBoyant({12.3f, 0, -4.1f}, 0.2f);
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const Vec3 p = b->object().position();
        // Choppy waves shift the surface sideways by d, so the water seen at p.x belongs to the
        // undisplaced point p.x - d, and the height is asked for there.
        const float d = sea->smoothSidewaysDisplacement(p.x, p.z);
        EXPECT_FLOAT_EQ(p.y, sea->smoothWaterHeight(p.x - d, p.z) + 0.2f);
        EXPECT_EQ(p.x, 12.3f) << "never moved sideways";
    }
    EXPECT_TRUE(b->hasChoppy);
}

TEST_F(SurfaceFollowers, BoyantHoldsItsPlaceWhileTheServiceIsNotReady) {
    // A sea that has not had its first frame yet: the frame's own parts run, the sea's frame start does not.
    makeSea(0, 8);
    Boyant* b = makeBoyant({1, 2, 3}, 0.5f);
    World& w = World::get();
    w.runStarts();
    w.runUpdate();
    EXPECT_FALSE(OceanSurface::instance()->buoyancyReady());
    EXPECT_TRUE(Near(b->object().position(), {1, 2, 3}, 0));
    // Until heights are ready, an update writes back the place the object had before, so an
    // outside move lasts just until the next update.
    b->object().setPosition({9, 9, 9});  // something else moves it
    w.runUpdate();
    EXPECT_TRUE(Near(b->object().position(), {1, 2, 3}, 0)) << "back where it was last set";
    frames(1);
    EXPECT_TRUE(OceanSurface::instance()->buoyancyReady());
    EXPECT_NE(b->object().position().y, 2.0f);
}

TEST_F(SurfaceFollowers, OceanLevelAimsAtTheMeanOfFiveHeightsTimesTheSeasScale) {
    // A patch of ten-metre samples, so the five places fall on five samples; the heights 1, 2, 0, 1, 1 (world)
    // written straight into the sea in hand, whose steps are stopped.
    OceanSurface* sea = makeSea(0, 0);
    sea->object().setLocalScale({1, 2, 1});
    sea->waves.gridSize = 16;
    sea->waves.patchSize = 160;
    frames(2);
    // With its steps stopped, the sea does not overwrite the heights written by hand below.
    sea->setEnabled(false);
    SeaField& f = sea->current().field;
    ASSERT_EQ(f.spacing(), 10.0f);
    // Halved because the object's vertical scale of 2 is applied on reading. Columns and rows
    // wrap, so column 15 is the sample ten metres before column 0.
    const auto set = [&](int col, int row, float worldHeight) {
        f.nodes()[static_cast<size_t>(row * 16 + col)].height = worldHeight / 2;
    };
    set(0, 0, 1);
    set(15, 0, 2);
    set(1, 0, 0);
    set(0, 15, 1);
    set(0, 1, 1);
    // The five world heights average 5 / 5 = 1, and the scale comes in once more: 1 * 2 = 2.
    EXPECT_FLOAT_EQ(OceanLevel::Target(*sea, 0, 0), 2.0f);

    SceneObject* o = createObject("Raft");
    auto* level = o->addComponent<OceanLevel>();
    frames(1);
    EXPECT_NEAR(level->waterLevel, kStep * 2.0f, 1e-6f) << "a frame's share of the gap from 0";
    frames(99);
    // Each frame closes a kStep share of the gap that is left, so after 1 + 99 frames 2 * (1 -
    // kStep)^100 of it remains.
    EXPECT_NEAR(o->position().y, 2.0f * (1.0f - std::pow(1.0f - kStep, 100.0f)), 1e-3f);
}

TEST_F(SurfaceFollowers, OceanLevelKeepsTheObjectLevelAndHoldsItsBodyStill) {
    makeSea(0, 6);
    SceneObject* boat = createObject("Boat");
    boat->setEulerAngles({14, 75, -9});
    auto* body = boat->addComponent<PhysicsBody>();
    body->setMass(1500);
    boat->addComponent<BoxCollider>()->setSize({3, 1, 9});
    boat->addComponent<OceanLevel>();
    frames(1);
    // One frame is enough to take out the pitch of 14 and the roll of -9, while the heading of 75
    // stays.
    const Vec3 e = boat->eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 75.0f, 1e-3f);
    EXPECT_TRUE(body->isKinematic()) << "a falling body would fight every placement";
    frames(100);
    EXPECT_NEAR(boat->position().y, boat->getComponent<OceanLevel>()->waterLevel, 1e-5f);
    EXPECT_LT(std::fabs(boat->position().y), 1.0f);
}

}  // namespace
}  // namespace dive::test

/*
 * Checks how scene objects combine position, rotation and scale with their parent's, and how
 * points, directions and vectors pass between local and world space. The fixture resets the shared
 * Engine before and after each test, so no object is left over for the next. Results are compared
 * per component with a tolerance, since rotations leave rounding errors.
 */
#include <gtest/gtest.h>

#include "platform/time/loop.hpp"
#include "platform/scene/world.hpp"

namespace dive {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class Transforms : public ::testing::Test {
protected:
    void SetUp() override { Engine::get().reset(); }
    void TearDown() override { Engine::get().reset(); }
};

TEST_F(Transforms, ParentingKeepsOrResetsTheWorldPlacement) {
    SceneObject* p = createObject("p");
    p->setPosition({10, 0, 0});
    p->setRotation(Quat::euler(0, 90, 0));
    p->setLocalScale({2, 2, 2});
    SceneObject* c = createObject("c");
    c->setPosition({10, 0, 5});
    // Keeping the world placement means solving for the local one: the offset (0, 0, 5) turned
    // back by 90 degrees is (-5, 0, 0), and halved by the parent's scale (-2.5, 0, 0).
    c->setParent(p, true);
    ExpectNear(c->position(), {10, 0, 5});
    ExpectNear(c->localPosition(), {-2.5f, 0, 0});
    ExpectNear(c->worldScale(), {1, 1, 1});
    SceneObject* d = createObject("d");
    d->setPosition({0, 1, 0});
    // Here the local (0, 1, 0) stays, and the parent's scale of 2 puts it 2 above the parent.
    d->setParent(p, false);
    ExpectNear(d->localPosition(), {0, 1, 0});
    ExpectNear(d->position(), {10, 2, 0});
    // Moving the parent moves the children.
    p->setPosition({0, 0, 0});
    ExpectNear(c->position(), {0, 0, 5});
    EXPECT_EQ(p->find("c"), c);
    EXPECT_EQ(c->path(), "p/c");
}

TEST_F(Transforms, ConversionsBothWaysWithNegativeScale) {
    SceneObject* o = createObject("o");
    o->setPosition({1, 2, 3});
    o->setRotation(Quat::euler(0, 0, 90));
    o->setLocalScale({-1, 2, 1});
    Vec3 p{0.5f, 1, -2};
    ExpectNear(o->worldToLocalPoint(o->localToWorldPoint(p)), p);
    ExpectNear(o->localToWorldPoint({1, 0, 0}), Vec3(1, 1, 3));  // x flipped, then rolled up... to -y
    // Directions only rotate; the vector below takes the scale of -1 as well, but not the
    // position.
    ExpectNear(o->localToWorldDirection(Vec3::right()), Vec3::up());
    ExpectNear(o->worldToLocalDirection(o->localToWorldDirection({0.2f, 0.3f, 0.9f})), {0.2f, 0.3f, 0.9f});
    ExpectNear(o->localToWorldVector({1, 0, 0}), Vec3(0, -1, 0));
}

TEST_F(Transforms, LookAtPointsForwardWithTheUpDirection) {
    SceneObject* o = createObject("o");
    o->setPosition({0, 5, 0});
    o->lookAt({10, 5, 0});
    ExpectNear(o->forward(), Vec3::right());
    ExpectNear(o->up(), Vec3::up());
    o->lookAt({0, 5, 10}, Vec3::right());
    ExpectNear(o->up(), Vec3::right());
}

}  // namespace
}  // namespace dive

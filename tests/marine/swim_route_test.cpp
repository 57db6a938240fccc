// A large animal's route: the clone it swims, the steady pace round a closed loop that follows its object, and the
// stops at every point.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "marine/swim_route.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "support/vec_near.hpp"

namespace dive::test {
namespace {

using json = nlohmann::json;

class Routes : public ::testing::Test {
protected:
    void SetUp() override { Engine::get().reset(); }
    void TearDown() override { Engine::get().reset(); }
    SwimRoute* Load(json fields) {
        fields["points"] = json::array({{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}});
        SceneLoader::loadSceneFromText(
            json{{"objects", json::array({{{"name", "Route"},
                                          {"position", {100, -10, 0}},
                                          {"components", json::array({{{"type", "SwimRoute"}, {"fields", fields}}})}}})}}
                .dump(),
            "route_test.json", "route_test");
        return findObject("Route")->getComponent<SwimRoute>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().runFrame(0.02f);
    }
};

TEST_F(Routes, TheCloneSwimsTheClosedLoopAtItsPaceAndTheLoopMovesWithItsObject) {
    SwimRoute* r = Load({{"animal", "hammerhead"}, {"speed", 2.0}});
    Frames(1);
    SceneObject* shark = r->swimmer();
    ASSERT_NE(shark, nullptr);
    EXPECT_EQ(shark->name(), "hammerhead(Clone)");
    EXPECT_EQ(shark->parent(), &r->object());
    // A rounded square a bit longer than 4 x 20 would be with corners cut... and a bit shorter than with them.
    EXPECT_GT(r->Length(), 60.0f);
    EXPECT_LT(r->Length(), 85.0f);
    EXPECT_TRUE(Near(shark->position(), {100, -10, 0}, 0.1f));
    // Eased in from rest, then a steady 2 units a second along the loop, facing along it.
    Frames(150);
    const float s0 = r->travelled();
    Vec3 before = shark->position();
    Frames(50);
    EXPECT_NEAR(r->travelled() - s0, 2.0f, 1e-3f);
    EXPECT_NEAR(Vec3::distance(before, shark->position()), 2.0f, 0.1f);
    before = shark->position();
    Frames(1);
    EXPECT_GT(Vec3::dot(shark->forward(), (shark->position() - before).normalized()), 0.99f);
    // Round the whole loop and back where it started, with no jump where the loop closes.
    float longest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        before = shark->position();
        Frames(1);
        longest = std::max(longest, Vec3::distance(before, shark->position()));
    }
    EXPECT_LT(longest, 2.0f * 0.02f * 1.2f);
    // The route's object carries the loop with it.
    const Vec3 at = shark->position();
    r->object().setPosition({100, 0, 0});
    Frames(1);
    EXPECT_NEAR(shark->position().y - at.y, 10.0f, 0.1f);
}

TEST_F(Routes, WithAPauseItStopsOnEveryPointForThatLong) {
    SwimRoute* r = Load({{"speed", 3.0}, {"pause", 2.0}});
    Frames(1);
    EXPECT_EQ(r->swimmer(), &r->object());  // no template: the route's own object swims
    std::vector<Vec3> stops;
    Vec3 last = r->object().position();
    int still = 0;
    for (int i = 0; i < 3000 && stops.size() < 5; ++i) {
        Frames(1);
        const Vec3 p = r->object().position();
        if (Vec3::distance(p, last) < 1e-6f) {
            if (++still == 10) stops.push_back(p);
        } else {
            // Each stop lasts the pause (100 frames), give or take the frame it starts and ends in.
            if (still >= 10) {
                EXPECT_NEAR(still, 100, 2);
            }
            still = 0;
        }
        last = p;
    }
    ASSERT_GE(stops.size(), 4u);
    // On the points themselves (in the world: the route moves its own object), in order round the loop: the
    // second, third, fourth and the first again.
    const Vec3 o{0, 0, 0};
    EXPECT_TRUE(Near(stops[0], o + Vec3{20, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(stops[1], o + Vec3{20, 0, 20}, 1e-3f));
    EXPECT_TRUE(Near(stops[2], o + Vec3{0, 0, 20}, 1e-3f));
    EXPECT_TRUE(Near(stops[3], o, 1e-3f));
}

}  // namespace
}  // namespace dive::test

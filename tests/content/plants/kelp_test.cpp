// Kelp stands up from its object's origin, its blades' tips up top where the wave swings them, and each clump
// sways at its own slow rate.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/plants/kelp_model.hpp"
#include "platform/math/random.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {
namespace {

TEST(Kelp, StandsOnItsOriginWithTheSwayingTipsOnTopAndEachClumpOnItsOwnBeat) {
    Engine::get().reset();
    random::initState(3);
    EXPECT_EQ(buildKelpMesh()->validate(), "");
    std::vector<float> beats;
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = createObject("Kelp");
        o->setPosition({10.0f * static_cast<float>(i), -30, 0});
        o->setLocalScale({4, 4, 4});
        o->addComponent<KelpModel>();
        auto* r = o->find("Blades")->getComponent<MeshRenderer>();
        ASSERT_NE(r, nullptr);
        const Bounds b = r->worldBounds();
        // From the sand up to some four metres (the tallest blade), not sideways or down.
        EXPECT_NEAR(b.min().y, -30.0f, 0.05f);
        EXPECT_GT(b.max().y, -26.5f);
        EXPECT_LT(b.max().y, -25.9f);
        // The wave's tip end (mesh z = -0.7) is the top.
        const Mat4& m = o->find("Blades")->localToWorld();
        EXPECT_GT(m.transformPoint({0, 0, -0.7f}).y, m.transformPoint({0, 0, 0.3f}).y + 3.9f);
        beats.push_back(r->color.a);
        EXPECT_GE(r->color.a, 0.025f);
        EXPECT_LE(r->color.a, 0.045f);
    }
    std::sort(beats.begin(), beats.end());
    EXPECT_GT(std::unique(beats.begin(), beats.end()) - beats.begin(), 1);  // not all in step
    Engine::get().reset();
}

}  // namespace
}  // namespace dive::test

// The diver test scene from its file: the autopilot takes the diver down to its cruising depth and round in a
// circle, the camera trails it.
#include "content/diver/diver_model.hpp"
#include "diver/smooth_follow.hpp"
#include "diver/swimmer_autopilot.hpp"
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

class DiverScene : public SwimmerTest {
protected:
    void SetUp() override {
        SwimmerTest::SetUp();
        SceneLoader::install();
        ASSERT_TRUE(Engine::get().loadSceneNow("diver_test")) << SceneLoader::lastError();
        TakeDiver();
        ASSERT_NE(diver, nullptr);
        pilot = diver->getComponent<SwimmerAutopilot>();
        cam = findObjectWithTag("MainCamera");
        ASSERT_TRUE(motor && body && floater && animator && pilot && cam);
    }
    SwimmerAutopilot* pilot = nullptr;
    SceneObject* cam = nullptr;
};

TEST_F(DiverScene, TheDiverCruisesAtDepthWithTheCameraBehind) {
    EXPECT_EQ(motor->floaterBuoy.get(), floater);
    EXPECT_EQ(motor->m_GroundCheckDistance, 0.3f);
    ASSERT_NE(diver->getComponent<DiverModel>()->body(), nullptr);
    Seconds(12.0f);
    EXPECT_TRUE(motor->m_IsSwimming);
    EXPECT_FALSE(motor->m_IsGrounded);
    EXPECT_EQ(floater->waterLevel, findObject("Water")->position().y);
    EXPECT_NEAR(Y(), pilot->cruiseHeight, pilot->tolerance + 0.05f);
    EXPECT_TRUE(animator->inState("Swimming"));
    const Vec3 v = body->velocity();
    EXPECT_NEAR(Vec2(v.x, v.z).length(), pilot->forward * ThirdPersonSwimmer::kSwimSpeed, 0.01f);
    EXPECT_EQ(v.y, 0.0f);  // hovering at depth

    auto* follow = cam->getComponent<SmoothFollow>();
    // Trailing a target that swims at 2.5 m/s with an easing rate of 5 per second: about half a metre behind.
    EXPECT_LT(Vec3::distance(cam->position(), follow->wantedPosition()), 1.0f);
    EXPECT_LT(Vec3::angle(cam->forward(), follow->target->position() - cam->position()), 10.0f);
    EXPECT_TRUE(problems.empty()) << Problems();
}

}  // namespace
}  // namespace dive::test

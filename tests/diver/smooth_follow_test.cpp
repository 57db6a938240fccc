// The follow camera: easing toward the point above and behind the target, snapping when the step is long
// enough, turning with a rolling target, looking at it smoothly or at once; Escape quits.
#include "diver/smooth_follow.hpp"
#include "platform/device/device.hpp"
#include "platform/input/scripted_input.hpp"
#include "swimmer_fixture.hpp"

namespace dive::test {
namespace {

// With the target at (0, 0, 10) and unturned, a distance and height of 3 put the wanted point at
// (0, 3, 7).
struct FollowSpec {
    Vec3 targetAt{0, 0, 10};
    Vec3 targetEuler;
    Vec3 targetScale{1, 1, 1};
    float damping = 5.0f;
    bool smoothRotation = true;
    float rotationDamping = 10.0f;
    bool withTarget = true;
};

class Following : public SwimmerTest {
protected:
    // Loads the scene directly and not through SwimmerTest::Load, which insists on a diver. The
    // diver, script and motor pointers therefore stay null, and helpers such as Hold and Submerge
    // must not be used in these tests. The camera is given no position, and the easing checks
    // count on it starting at the origin.
    void LoadFollow(const FollowSpec& s) {
        json fields = {{"distance", 3.0},
                       {"height", 3.0},
                       {"damping", s.damping},
                       {"smoothRotation", s.smoothRotation},
                       {"rotationDamping", s.rotationDamping}};
        // Without a target the field is left out altogether, so the component keeps its unset
        // reference.
        if (s.withTarget) fields["target"] = "Target";
        SceneLoader::loadSceneFromText(
            json{{"objects",
                  json::array(
                      {{{"name", "Target"},
                        {"position", V(s.targetAt)},
                        {"rotation", V(s.targetEuler)},
                        {"scale", V(s.targetScale)}},
                       {{"name", "Cam"},
                        {"components", json::array({{{"type", "SmoothFollow"}, {"fields", fields}}})}}})}}
                .dump(),
            "follow_test.json", "follow_test");
        target = findObject("Target");
        cam = findObject("Cam");
        follow = cam->getComponent<SmoothFollow>();
    }
    // The angle between where the camera looks and where the target is, in degrees.
    float AimError() const { return Vec3::angle(cam->forward(), target->position() - cam->position()); }

    SceneObject* target = nullptr;
    SceneObject* cam = nullptr;
    SmoothFollow* follow = nullptr;
};

struct EaseCase {
    float damping;
    float fraction;  // of the way covered in one 0.02 s step
};

class Easing : public Following, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Easing, EachStepCoversDampingTimesTheStepOfTheWayAndLongStepsSnap) {
    LoadFollow({.damping = GetParam().damping});
    const Vec3 wanted{0, 3, 7};
    EXPECT_TRUE(Near(follow->wantedPosition(), wanted, 1e-5f));
    Step(1);
    // Starting from the origin, the position is simply the covered share of the wanted point: 5 *
    // 0.02 = 0.1 of the way gives (0, 0.3, 0.7).
    EXPECT_TRUE(Near(cam->position(), wanted * GetParam().fraction, 1e-4f));
    Step(1);
    const float f = GetParam().fraction;
    // The second step covers the same fraction of what is left, not of the whole way: at 0.1 that
    // makes 1 - 0.9 * 0.9 = 0.19, at 0.5 it makes 0.75.
    EXPECT_TRUE(Near(cam->position(), wanted * (1.0f - (1.0f - f) * (1.0f - f)), 1e-4f));
}

// 50 * 0.02 is exactly 1, which arrives in one step. 500 * 0.02 is 10 and must be held to 1, or
// the camera would shoot past the point; a damping of 0 leaves it where it is.
INSTANTIATE_TEST_SUITE_P(SmoothFollow, Easing,
                         ::testing::Values(EaseCase{5.0f, 0.1f}, EaseCase{25.0f, 0.5f}, EaseCase{50.0f, 1.0f},
                                           EaseCase{500.0f, 1.0f}, EaseCase{0.0f, 0.0f}));

TEST_F(Following, TheWantedPointAndTheUpDirectionTurnAndScaleWithTheTarget) {
    // Rolled onto its side and pitched down, twice the size: snap and look at once to see the geometry
    // plainly.
    LoadFollow(
        {.targetEuler = {30, 0, 90}, .targetScale = {2, 2, 2}, .damping = 100.0f, .smoothRotation = false});
    // 100 * 0.02 = 2 is past the whole way, so a single step is enough to arrive.
    Step(1);
    // Height 3 and distance 3 are doubled by the scale, then turned with the target: 6 along its
    // up and 6 behind it.
    const Vec3 expected = target->position() + target->rotation() * Vec3{0, 6, -6};
    EXPECT_TRUE(Near(cam->position(), expected, 1e-4f));
    EXPECT_LT(AimError(), 0.1f);
    // The camera's up leans with the target's: the view rolls with the diver.
    EXPECT_GT(Vec3::dot(cam->up(), target->up()), 0.7f);
    EXPECT_NEAR(Vec3::dot(cam->right(), target->up()), 0.0f, 1e-4f);
}

TEST_F(Following, WithoutSmoothRotationTheCameraAlwaysLooksRightAtTheTarget) {
    LoadFollow({.smoothRotation = false});
    // The target circles at radius 8 and climbs 0.3 a step while the camera's position still lags
    // behind it. The aim must be taken after both have moved, or each step would leave an error.
    for (int i = 0; i < 60; ++i) {
        const float a = 0.1f * static_cast<float>(i);
        target->setPositionAndRotation({8 * std::sin(a), 0.3f * static_cast<float>(i), 8 * std::cos(a)},
                                       Quat::euler(0, a * kRad2Deg, 0));
        Step(1);
        ASSERT_LT(AimError(), 0.1f) << "step " << i;
    }
}

TEST_F(Following, SmoothRotationTurnsPartOfTheWayEachStep) {
    LoadFollow({.rotationDamping = 10.0f});
    // Turned well away from the target, so that there is a large angle to cover.
    cam->setEulerAngles({0, 90, 0});
    const Quat start = cam->rotation();
    Step(1);
    // The goal is worked out from where the camera stands after the step: it moves first and then
    // turns, so its aim starts from the new position.
    const Quat goal = Quat::lookRotation(target->position() - cam->position(), target->up());
    // dt * rotationDamping = 0.2 of the way.
    EXPECT_NEAR(Quat::angle(cam->rotation(), goal), 0.8f * Quat::angle(start, goal), 0.05f);
    // 100 more steps, each leaving about 0.8 of the remaining angle, bring the error close to
    // zero.
    Seconds(2.0f);
    EXPECT_LT(AimError(), 0.5f);
}

TEST_F(Following, OnTopOfTheTargetTheViewIsKept) {
    LoadFollow({.targetAt = {0, 0, 0}, .damping = 100.0f});
    // Zero offsets put the wanted point on the target itself. The direction to look in then has no
    // length, and turning toward it could give a meaningless rotation, so the old one must stay
    // exactly as it was.
    follow->distance = 0.0f;
    follow->height = 0.0f;
    cam->setEulerAngles({10, 20, 0});
    const Quat before = cam->rotation();
    Step(3);
    EXPECT_EQ(cam->rotation(), before);
    EXPECT_TRUE(std::isfinite(cam->position().x));
}

TEST_F(Following, WithoutATargetItWarnsOnceAndStaysPut) {
    LoadFollow({.withTarget = false});
    cam->setPosition({1, 2, 3});
    Step(10);
    EXPECT_TRUE(Near(cam->position(), {1, 2, 3}, 0.0f));
    // Ten steps without a target must give one warning, not ten, and it has to name the camera's
    // object.
    ASSERT_EQ(problems.size(), 1u) << Problems();
    EXPECT_NE(problems[0].find("Cam"), std::string::npos);
}

TEST_F(Following, EscapeQuitsTheGame) {
    // The quit request is held outside the scene, so it is cleared before and after to keep this
    // test and its neighbours apart.
    Device::clearQuitRequest();
    LoadFollow({});
    auto script = std::make_shared<ScriptedInput>();
    script->keyAt(0.1, Key::Escape, true);
    installScriptedInput(script);
    // Three steps reach 0.06 s, before the key goes down at 0.1 s; five more reach 0.16 s, past
    // it.
    Step(3);
    EXPECT_FALSE(Device::quitRequested());
    Step(5);
    EXPECT_TRUE(Device::quitRequested());
    Device::clearQuitRequest();
}

}  // namespace
}  // namespace dive::test

// Poses applied to the joints: children named like the asset's joints, turned from their rest rotation and moved
// from their rest position.
#include <gtest/gtest.h>

#include "anim_test_support.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {
namespace {

// Checks the joint rotations and positions that AnimationController writes as it steps. The
// fixture builds a small joint tree by hand with known rest transforms, each test attaches a
// controller parsed from inline JSON, and Frames advances time by 0.02 s a frame before the joints
// are read back. Expected rotations are the rest rotation times the pose rotation, compared
// through AngleTo as an angle in degrees. Rest transforms have to be in place before the
// controller binds the joints, since the poses build on them.
float AngleTo(const SceneObject* o, Quat expected) { return Quat::angle(o->localRotation(), expected); }

class Poses : public test::AnimationTest {
protected:
    // Diver / Body / Hips / Spine, and a LeftThigh under Hips.
    void SetUp() override {
        AnimationTest::SetUp();
        diver = createObject("Diver");
        body = createObject("Body", diver);
        hips = createObject("Hips", body);
        // Hips and Spine get a rest that is not zero, so a pose that replaced the rest instead of
        // building on it would fail the tests.
        hips->setLocalPosition({0, 0.9f, 0});
        spine = createObject("Spine", hips);
        spine->setLocalRotation(Quat::euler(0, 0, 10));
        thigh = createObject("LeftThigh", hips);
    }
    AnimationController* Run(const std::string& json) {
        auto* ac = diver->addComponent<AnimationController>();
        ac->setController(parseController(json, "poses.json", "poses"));
        return ac;
    }
    SceneObject *diver = nullptr, *body = nullptr, *hips = nullptr, *spine = nullptr, *thigh = nullptr;
};

TEST_F(Poses, NamedDescendantsAreTurnedFromTheirRest) {
    auto* ac = Run(R"({"states": [{"name": "S", "motion": {"pose": {
        "Hips": {"rotation": [0, 90, 0], "offset": [0, -0.3, 0]}, "Spine": [20, 0, 0], "RightFin": [5, 0, 0]}}}]})");
    Frames(1);
    EXPECT_LT(AngleTo(hips, Quat::euler(0, 90, 0)), 0.01f);
    EXPECT_LT(AngleTo(spine, Quat::euler(0, 0, 10) * Quat::euler(20, 0, 0)), 0.01f);
    // Rest height 0.9 plus the pose's offset of -0.3.
    EXPECT_NEAR(hips->localPosition().y, 0.6f, 1e-5f);
    // A joint the asset does not name is left alone; one the object lacks is skipped.
    EXPECT_EQ(thigh->localRotation(), Quat::identity());
    EXPECT_EQ(ac->boundJointCount(), 2);
    // The pose is set every step, not added up.
    Frames(5);
    // Six steps that added up would have left the hips at 0.9 - 6 * 0.3 = -0.9.
    EXPECT_NEAR(hips->localPosition().y, 0.6f, 1e-5f);
    EXPECT_LT(AngleTo(spine, Quat::euler(0, 0, 10) * Quat::euler(20, 0, 0)), 0.01f);
}

TEST_F(Poses, TimelinesInterpolateAndLoopBackToTheirFirstKey) {
    Run(R"({"states": [{"name": "Kick", "length": 1, "loop": true, "motion": {"keys": [
        {"time": 0.0, "pose": {"LeftThigh": [0, 0, 0]}}, {"time": 0.5, "pose": {"LeftThigh": [40, 0, 0]}}]}}]})");
    // Frame 5 is 0.1 s, a fifth of the way to the key at 0.5 s: 8 degrees. After the last key the
    // value heads back to the first over the rest of the length: frame 38 is 0.76 s, so 40 * (1 -
    // 0.26 / 0.5) = 19.2. Frame 60 is 1.2 s, which wraps to 0.2 s and gives 16.
    const std::pair<int, float> samples[] = {{5, 8.0f}, {25, 40.0f}, {38, 19.2f}, {50, 0.0f}, {60, 16.0f}};
    int done = 0;
    for (auto [frame, degrees] : samples) {
        Frames(frame - done);
        done = frame;
        EXPECT_LT(AngleTo(thigh, Quat::euler(degrees, 0, 0)), 0.05f) << "frame " << frame;
    }
}

TEST_F(Poses, BlendsFollowTheirParameter) {
    auto* ac = Run(R"({"parameters": [{"name": "Forward", "type": "Float"}, {"name": "Turn", "type": "Float"}],
      "states": [{"name": "Grounded", "motion": {"blend": "Forward", "children": [
        {"at": 0, "motion": {"blend": "Turn", "children": [
            {"at": -1, "motion": {"pose": {"Hips": [0, -30, 0]}}},
            {"at": 1, "motion": {"pose": {"Hips": [0, 30, 0]}}}]}},
        {"at": 1, "motion": {"pose": {"Hips": [0, 0, 0], "LeftThigh": [-40, 0, 0]}}}]}}]})");
    struct Case {
        float forward, turn, hipsYaw, thighPitch;
    };
    // At Forward 0, Turn 0.5 lies three quarters of the way from -1 to 1: -30 + 0.75 * 60 = 15. At
    // Forward 0.5 the inner blend's 30 is halved against 0, and the thigh, which the inner poses
    // do not name, counts as at rest there, so it gets half of -40. The last two cases lie outside
    // the children's range and clamp to the nearest child.
    const Case cases[] = {{0, -1, -30, 0}, {0, 0.5f, 15, 0}, {0.5f, 1, 15, -20}, {1, 1, 0, -40}, {3, -1, 0, -40},
                          {-2, 2, 30, 0}};
    for (const Case& c : cases) {
        ac->setFloat("Forward", c.forward);
        ac->setFloat("Turn", c.turn);
        Frames(1);
        EXPECT_LT(AngleTo(hips, Quat::euler(0, c.hipsYaw, 0)), 0.05f) << c.forward << ", " << c.turn;
        EXPECT_LT(AngleTo(thigh, Quat::euler(c.thighPitch, 0, 0)), 0.05f) << c.forward << ", " << c.turn;
    }
}

TEST_F(Poses, ACrossFadeBlendsThePoses) {
    auto* ac = Run(R"({"parameters": [{"name": "Go", "type": "Bool"}],
      "states": [{"name": "A", "loop": true, "motion": {"pose": {"Spine": [0, 0, 0]}},
                  "transitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "If"}], "duration": 0.2}]},
                 {"name": "B", "loop": true, "motion": {"pose": {"Spine": [60, 0, 0]}}}]})");
    ac->setBool("Go", true);
    Frames(1);  // starts the fade
    Frames(5);  // half way
    // Five steps of 0.02 s are 0.1 s of the 0.2 s fade, so the spine is half way from 0 to 60
    // degrees.
    EXPECT_LT(AngleTo(spine, Quat::euler(0, 0, 10) * Quat::euler(30, 0, 0)), 0.05f);
    Frames(5);
    EXPECT_LT(AngleTo(spine, Quat::euler(0, 0, 10) * Quat::euler(60, 0, 0)), 0.05f);
}

TEST_F(Poses, AReplacedJointIsFoundAgain) {
    auto* ac = Run(R"({"states": [{"name": "S", "motion": {"pose": {"LeftThigh": [25, 0, 0]}}}]})");
    Frames(1);
    destroy(thigh);
    Frames(1);
    EXPECT_EQ(ac->boundJointCount(), 0);
    SceneObject* again = createObject("LeftThigh", hips);
    // Turned before the next frame, so that this rotation is what the controller takes as the new
    // joint's rest; the old joint's rest was identity.
    again->setLocalRotation(Quat::euler(0, 5, 0));
    Frames(2);
    EXPECT_EQ(ac->boundJointCount(), 1);
    EXPECT_LT(AngleTo(again, Quat::euler(0, 5, 0) * Quat::euler(25, 0, 0)), 0.05f);
}

}  // namespace
}  // namespace dive

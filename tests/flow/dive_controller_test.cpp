// The dive controller's input and its fallbacks: sticks and keys into a camera-relative move, and a dive scene
// without a camera or a game state service.
#include "dive_fixture.hpp"

#include <nlohmann/json.hpp>

#include "platform/physics/physics_body.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene_loader.hpp"

namespace dive::test {
namespace {

using nlohmann::json;

bool NearVec(Vec3 a, Vec3 b, float eps = 1e-4f) { return Vec3::distance(a, b) < eps; }

// Runs the controller in a scene of one or two objects, so its fallbacks show without the services
// of a real site.
class BareController : public ::testing::Test {
protected:
    void SetUp() override {
        // The input state is shared by the whole process; a key left down by one test would steer
        // the next.
        InputState::get().reset();
        game = std::make_unique<GameHarness>();
        game->step = kDiveStep;
    }
    void TearDown() override {
        game.reset();
        InputState::get().reset();
    }
    // Builds the scene as JSON text and takes it through the normal loader. The one frame run here
    // lets the controller look for its camera and use up one step of dive time, which is why the
    // clock check expects 180 s less one step.
    void Load(bool withCamera) {
        json objects = json::array();
        objects.push_back({{"name", "Diver"}, {"components", {{{"type", "ThirdPersonSwimmerController"}}}}});
        if (withCamera)
            objects.push_back({{"name", "Cam"}, {"tag", "MainCamera"}, {"rotation", {0, 90, 0}},
                               {"components", {{{"type", "Camera"}}}}});
        SceneLoader::loadSceneFromText(json{{"objects", objects}}.dump(), "bare.json", "bare");
        game->frames(1);
        controller = findObject("Diver")->getComponent<ThirdPersonSwimmerController>();
    }
    // Matches the start of a line: rfind from position 0 cannot match further along.
    bool Warned(const std::string& start) const {
        for (const auto& l : game->logLines())
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    std::unique_ptr<GameHarness> game;
    ThirdPersonSwimmerController* controller = nullptr;
};

TEST_F(BareController, WithoutACameraItWarnsAndMovesAlongTheWorldAxes) {
    Load(false);
    EXPECT_TRUE(Warned("Warning: no main camera found."));
    // Without the game state service the dive is three minutes long, and without the mode switch it runs at once.
    EXPECT_FLOAT_EQ(controller->time, 180.0f - kDiveStep);
    InputState::get().setKey(Key::W, true);
    InputState::get().setKey(Key::D, true);
    // Called directly, so the move is worked out from the keys without running another frame.
    controller->InputUpdate(false);
    // W and D each give a full 1, halved to 0.5; without a camera, forward is +z and right is +x.
    EXPECT_TRUE(NearVec(controller->m_Move, {0.5f, 0, 0.5f}));
}

TEST_F(BareController, WithOnlyAMainCameraTheMoveFollowsThatCamera) {
    Load(true);
    EXPECT_FALSE(Warned("Warning: no main camera found."));
    ASSERT_EQ(controller->m_Cam.get(), findObject("Cam"));
    InputState::get().setKey(Key::W, true);
    controller->InputUpdate(false);
    // The camera looks along +x.
    EXPECT_TRUE(NearVec(controller->m_CamForward, {1, 0, 0}));
    // W's full 1 is halved to 0.5 and lies wholly along the camera's forward, so z stays 0.
    EXPECT_TRUE(NearVec(controller->m_Move, {0.5f, 0, 0}));
}

class DiveSticks : public DiveTest {
protected:
    void SetUp() override {
        DiveTest::SetUp();
        StartDiving();
        // The first seconds of a dive take the diver down without any input; waiting them out
        // gives the tests a steady height to measure from.
        ASSERT_TRUE(RunUntil([] { return ScaleSwitch::instance->diveTime > 6.0f; }, 5.0f));
    }
    // The deflection stays as set until the next call or the reset in TearDown, so the sticks are
    // held through however many frames follow.
    static void Pad(Vec2 left, Vec2 right) {
        InputState& in = InputState::get();
        in.padConnected = true;
        in.padLeft = left;
        in.padRight = right;
    }
};

TEST_F(DiveSticks, TheUpDownStickIgnoresItsSidewaysDeflection) {
    SceneObject* diver = Diver();
    const Vec3 before = diver->position();
    const float yaw = diver->eulerAngles().y;
    Pad({0, 0}, {1, 0});
    game->seconds(1.0f);
    EXPECT_NEAR(diver->position().y, before.y, 0.02f);
    EXPECT_NEAR(diver->eulerAngles().y, yaw, 0.01f);
    EXPECT_FALSE(Controller()->m_Jump);
    // Pushed down it sinks at up to 2 units a second.
    Pad({0, 0}, {0, -1});
    game->seconds(1.0f);
    EXPECT_NEAR(diver->position().y, before.y - 2.0f, 0.2f);
}

TEST_F(DiveSticks, TheMoveStickSwimsWhereTheCameraLooksInEitherView) {
    for (bool firstPerson : {false, true}) {
        if (firstPerson) Press(Key::V);
        Pad({0, 1}, {0, 0});
        game->seconds(0.5f);
        const SceneObject& cam = CameraManager::instance->activeCamera->object();
        Vec3 flat = cam.forward();
        // The camera may look up or down; dropping y and normalizing leaves the horizontal
        // heading, which a full stick follows at half length.
        flat.y = 0;
        EXPECT_TRUE(NearVec(Controller()->m_Move, flat.normalized() * 0.5f, 1e-3f)) << firstPerson;
        const Vec3 v = Diver()->getComponent<PhysicsBody>()->velocity();
        EXPECT_NEAR(Vec2(v.x, v.z).length(), 0.5f * ThirdPersonSwimmer::kSwimSpeed, 0.05f) << firstPerson;
        EXPECT_EQ(Controller()->isThirdPersonInput, !firstPerson);
        // Letting go and waiting keeps the first view's swim from carrying over into the second
        // pass.
        Pad({0, 0}, {0, 0});
        game->seconds(0.25f);
    }
}

}  // namespace
}  // namespace dive::test

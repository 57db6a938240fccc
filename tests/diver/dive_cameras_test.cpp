// The dive's two cameras, and the third-person camera closing in once the jump begins.
#include "core/localized_string.hpp"
#include "core/music_manager.hpp"
#include "diver/camera_distance_switch.hpp"
#include "mode_scene.hpp"
#include "platform/render/camera.hpp"

namespace dive::test {
namespace {

// The extra brace level makes "components" an array holding one object, since a list of name and
// value pairs becomes an object in json.
json CamObject(const char* name, bool active, Vec3 local = {}) {
    return {{"name", name}, {"active", active}, {"position", {local.x, local.y, local.z}},
            {"components", {{{"type", "Camera"}}}}};
}

// Brings the camera manager, the dive time and the music manager together in one scene, so that a
// camera switch can be checked along with the track it chooses.
class DiveCameras : public ModeSceneTest {
protected:
    void SetUp() override {
        ModeSceneTest::SetUp();
        // Both cameras start active: the manager decides which one shows.
        Load(Join({Services(), Look(), JumpingDiver(), CamObject("First", true), CamObject("Third", true),
                   json{{"name", "Body"}},
                   json{{"name", "WaterModes"},
                        {"components", {{{"type", "ScaleSwitch"}, {"fields", {{"cameras", {"First", "Third"}}}}}}}},
                   json{{"name", "Cameras"},
                        {"components",
                         {{{"type", "CameraManager"},
                           {"fields", {{"primaryCamera", "First"}, {"secondaryCamera", "Third"}, {"diver", "Body"}}}}}}}}));
        cams = CameraManager::instance.get();
        ASSERT_TRUE(cams);
    }
    static int Track() { return MusicManager::manager->playingTrackIndex; }
    // Looks the index up by object name, so the tests do not rest on the order of the sources.
    // Entries of removed sources are skipped, and a name not found gives -2, which cannot be
    // mistaken for the -1 that playingTrackIndex holds while no track is chosen.
    static int TrackOf(const char* name) {
        const auto& list = MusicManager::manager->_audioSources;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->object().name() == name) return static_cast<int>(i);
        return -2;
    }
    CameraManager* cams = nullptr;
};

TEST_F(DiveCameras, ThirdPersonAtFirstAndTheSwitchGoesBackAndForth) {
    // Registered and pointing at the third-person camera from creation on, before anything has started.
    EXPECT_EQ(cams->activeCamera.get(), cams->secondaryCamera.get());
    game->frames(1);
    EXPECT_FALSE(FindAny("First")->activeFlag());
    EXPECT_TRUE(FindAny("Third")->activeFlag());
    EXPECT_TRUE(FindAny("Body")->activeFlag());
    EXPECT_EQ(cams->currentCameraInput, CameraInputType::ThirdPersonCamera);

    // The first switch leaves third person and the second returns to it; a frame runs after each
    // before the object flags are read.
    cams->SwitchCamera();
    game->frames(1);
    EXPECT_TRUE(FindAny("First")->activeFlag());
    EXPECT_FALSE(FindAny("Third")->activeFlag());
    EXPECT_EQ(cams->activeCamera.get(), cams->primaryCamera.get());
    EXPECT_EQ(cams->currentCameraInput, CameraInputType::FirstPersonCamera);
    EXPECT_FALSE(FindAny("Body")->activeFlag()) << "no body in the way of the first-person view";

    cams->SwitchCamera();
    game->frames(1);
    EXPECT_EQ(cams->activeCamera.get(), cams->secondaryCamera.get());
    EXPECT_EQ(cams->currentCameraInput, CameraInputType::ThirdPersonCamera);
    EXPECT_TRUE(FindAny("Body")->activeFlag());
}

TEST_F(DiveCameras, UnderWaterTheViewPicksTheMusicUnlessSoundIsOff) {
    game->frames(2);
    EXPECT_EQ(Track(), TrackOf("wind")) << "above water the manager leaves the music alone";
    cams->SwitchCamera();
    game->frames(2);
    EXPECT_EQ(Track(), TrackOf("wind"));

    // Setting diveTime by hand puts the dive under water. First person is already active from the
    // switch above, so the next frames choose breath with no further switch; third person then
    // chooses bg.
    ScaleSwitch::instance->diveTime = 3.0f;
    game->frames(2);
    EXPECT_EQ(Track(), TrackOf("breath"));
    cams->SwitchCamera();
    game->frames(1);
    EXPECT_EQ(Track(), TrackOf("bg"));
    EXPECT_TRUE(Playing("Music/bg"));

    LocalizedString::instance->soundoff = 1;
    // This goes back to first person, which would choose breath if sound were on.
    cams->SwitchCamera();
    game->frames(2);
    EXPECT_EQ(Track(), TrackOf("bg")) << "with sound off the view does not choose a track";
}

// The camera moves along z at 4 units a second towards -4. From -8.03 half a second covers 2 units
// and gives -6.03; the whole way of 4.03 units takes just over a second, so 1.1 s is enough to
// arrive. From -0.97 the way is 3.03 units, done within one second.
TEST(CameraDistance, TheCameraSettlesAtFourBehindOnceTheJumpBegins) {
    struct Case {
        const char* what;
        Vec3 start;
        float after;  // seconds of the jump
        Vec3 expected;
    } cases[] = {
        // Arriving, the last step overshoots and the camera snaps onto the rig's axis.
        {"moving in, half way", {0.5f, 1, -8.03f}, 0.5f, {0.5f, 1, -6.03f}},
        {"moving in, arrived", {0.5f, 1, -8.03f}, 1.1f, {0, 0, -4}},
        {"moving out", {0, 2, -0.97f}, 0.5f, {0, 2, -2.97f}},
        {"moving out, arrived", {0, 2, -0.97f}, 1.0f, {0, 0, -4}},
        {"already there stays as it is", {0.3f, 1, -4}, 1.0f, {0.3f, 1, -4}},
    };
    for (const Case& c : cases) {
        GameHarness game;
        game.step = kModeStep;
        json cam = {{"name", "Cam"}, {"position", {c.start.x, c.start.y, c.start.z}},
                    {"components", {{{"type", "CameraDistanceSwitch"}}}}};
        json scene = {{"objects", {JumpingDiver(), cam}}};
        SceneLoader::loadSceneFromText(scene.dump(), "distance.json", "distance");
        // The first frame starts the jump; the camera moves from the frames after.
        game.frames(1);
        SceneObject* o = findObject("Cam");
        game.seconds(c.after);
        const Vec3 p = o->localPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.what;
        // One step at 4 units a second covers 4 * kModeStep, so z may be off by one frame's move;
        // x and y change only on arrival and get a tight tolerance.
        EXPECT_NEAR(p.z, c.expected.z, 4 * kModeStep + 1e-4f) << c.what;
    }
}

TEST(CameraDistance, NothingMovesBeforeTheJump) {
    GameHarness game;
    // No jumping diver is in this scene, so there is no jump to set the camera off.
    json cam = {{"name", "Cam"}, {"position", {0, 1, -8}}, {"components", {{{"type", "CameraDistanceSwitch"}}}}};
    SceneLoader::loadSceneFromText(json{{"objects", {cam}}}.dump(), "distance.json", "distance");
    game.seconds(1.0f);
    // Exact equality, so that even a single step of movement would show.
    EXPECT_EQ(findObject("Cam")->localPosition(), (Vec3{0, 1, -8}));
}

}  // namespace
}  // namespace dive::test

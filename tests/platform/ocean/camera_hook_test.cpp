/*
 * Checks the static hook through which an ocean surface reports the water height under the main
 * camera. Each test installs a lambda, steps the engine by frames and looks at what was reported.
 * The lambdas refer to local variables, so the hook must not run after its test has returned.
 */
#include <vector>

#include "ocean_fixture.hpp"

namespace dive::test {
namespace {

using CameraHook = OceanFixture;

TEST_F(CameraHook, OnceAtTheFirstStepThenEveryFrameTimesTheVerticalScale) {
    const struct {
        float y, scaleY;
    } cases[] = {{0, 1}, {1.5f, 1}, {0, 2}, {-0.5f, 3}, {0.25f, -1}};
    for (const auto& c : cases) {
        // Each case starts from a reset engine and builds its own camera and sea, so no pointer is
        // carried over.
        Engine::get().reset();
        std::vector<float> got;
        OceanSurface::onCameraWaterHeight = [&got](float h) { got.push_back(h); };
        Camera* cam = makeCamera({4, 3, -2});
        OceanSurface* o = makeOcean({0, c.y, 0}, {1, c.scaleY, 1});
        EXPECT_TRUE(got.empty()) << "nothing before the first step";

        std::vector<float> expected;
        for (int frame = 0; frame < 12; ++frame) {
            // The camera wanders, so each frame asks about a different place.
            cam->object().setPosition({4.0f + frame * 0.7f, 3, -2.0f + frame * 0.3f});
            frames(1);
            const Vec3 p = cam->object().position();
            const float h = o->toWorldHeight(o->field().displacedHeight(p.x, p.z));
            // The first report is the plain world height, and later ones are multiplied by the
            // vertical scale once more. At scale 2 a height of 0.5 is reported as 0.5 in frame 0
            // and as 1.0 after that. At scale 1 both look alike, hence the other scales.
            expected.push_back(frame == 0 ? h : h * c.scaleY);
        }
        ASSERT_EQ(got.size(), expected.size()) << "y " << c.y << " scale " << c.scaleY;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << "frame " << i;
    }
}

TEST_F(CameraHook, SilentWithoutAMainCameraOrWhileSwitchedOff) {
    int calls = 0;
    OceanSurface::onCameraWaterHeight = [&calls](float) { ++calls; };
    OceanSurface* o = makeOcean();
    frames(3);
    EXPECT_EQ(calls, 0) << "no main camera";
    Camera* cam = makeCamera();
    frames(3);
    EXPECT_EQ(calls, 3);
    o->setEnabled(false);
    frames(4);
    EXPECT_EQ(calls, 3);
    o->setEnabled(true);
    // Without its tag the camera no longer counts as the main one, so the hook falls silent
    // although the sea is switched on again.
    cam->object().setTag("");
    frames(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(CameraHook, OnlyTheServiceWritesAndItsOwnLookMovesNoQuickPlace) {
    std::vector<float> got;
    OceanSurface::onCameraWaterHeight = [&got](float h) { got.push_back(h); };
    makeCamera({0, 2, 0});
    OceanSurface* o = makeOcean();
    makeOcean({0, 5, 0});  // a stray second sea: warned about at creation, and it writes nothing
    frames(4);
    // Four frames give four calls, not eight, although there are two seas.
    EXPECT_EQ(got.size(), 4u);
    // The plain and the smooth query use different places, so the quick values below show which
    // query each one remembers.
    o->waterHeight(3, 3);
    o->smoothWaterHeight(-3, -3);
    frames(1);  // the service looks under the camera at (0, 0) again
    EXPECT_EQ(got.size(), 5u);
    EXPECT_EQ(o->quickSidewaysDisplacement(), o->sidewaysDisplacement(3, 3));
    EXPECT_EQ(o->smoothQuickSidewaysDisplacement(), o->smoothSidewaysDisplacement(-3, -3));
    // Proves that the check above means something: the displacement under the camera really
    // differs from the one at (-3, -3).
    EXPECT_NE(o->smoothQuickSidewaysDisplacement(), o->smoothSidewaysDisplacement(0, 0));
}

}  // namespace
}  // namespace dive::test

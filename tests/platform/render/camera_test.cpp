/*
 * Checks that a camera's conversions between world, viewport and screen agree with each other,
 * with its picking rays and culling, and with the matrix used for drawing. The geometric tests run
 * over a table of cameras and a set of points given in camera space, which are turned into world
 * points before use. The render target's size is shared state that the pixel results depend on, so
 * it is set before each of these cameras is made. The remaining tests cover which camera counts as
 * the main one, the drawing order and the fields offered to scene files.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.hpp"
#include "platform/render/render_target.hpp"
#include "platform/scene/registry.hpp"
#include "render_fixture.hpp"

namespace dive {
namespace {

using CameraTest = RenderFixture;

// The field of view is the vertical angle in degrees. Width and height are the render target's
// size in pixels and so decide the aspect ratio.
struct CameraCase {
    const char* name;
    Vec3 position;
    Vec3 euler;
    float fov;
    int width, height;
};

// The aspect ratio runs from 1280/720 = 1.78 down to 720/1280 = 0.56, and one camera has roll, so
// swapped axes or a mistaken rotation order would show.
const CameraCase kCameras[] = {
    {"level", {0, 0, 0}, {0, 0, 0}, 60, 1280, 720},
    {"turned and tilted", {10, -20, 5}, {25, 130, 0}, 70, 1280, 720},
    {"rolled, narrow", {-3, 4, 100}, {-10, 300, 15}, 30, 800, 600},
    {"looking down, tall target", {0, -5, 0}, {80, 45, 0}, 90, 720, 1280},
};

// Every z is positive, since the tests use it as the depth and scale their tolerances by it. The
// last point is off screen for the 30 degree camera: at depth 1 the view reaches only tan 15 =
// 0.27 up, less than 0.5.
const Vec3 kPoints[] = {{0, 0, 10}, {3, -2, 25}, {-7, 4, 60}, {0.5f, 0.5f, 1}};

// The caller must destroy the camera's object before making the next one. Clip distances keep
// their defaults.
Camera* MakeCamera(const CameraCase& c) {
    RenderTarget::setSize(c.width, c.height);
    SceneObject* o = createObject("cam");
    o->setPosition(c.position);
    o->setEulerAngles(c.euler);
    auto* cam = o->addComponent<Camera>();
    cam->fieldOfView = c.fov;
    return cam;
}

// Points given in the camera's own frame, so every case has them in front of it.
Vec3 InFront(const Camera& cam, Vec3 local) {
    // Rotates first, then moves, so (0, 0, 10) lands 10 units ahead of the camera whatever its
    // pose.
    return cam.object().position() + cam.object().rotation() * local;
}

TEST_F(CameraTest, WorldAndScreenPointsRoundTrip) {
    for (const auto& c : kCameras) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c);
        for (Vec3 local : kPoints) {
            Vec3 world = InFront(*cam, local);
            Vec3 screen = cam->worldToScreenPoint(world);
            // Rotation and translation keep lengths, so the depth must come back as the local z.
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the distance along the view";
            Vec3 back = cam->screenToWorldPoint(screen);
            // One pixel covers more of the world further away, so the tolerance grows with depth:
            // 0.001 at z 1, 0.06 at z 60.
            EXPECT_NEAR(Vec3::distance(back, world), 0.0f, 1e-3f * local.z);
            Vec3 vp = cam->worldToViewportPoint(world);
            EXPECT_NEAR(Vec3::distance(cam->viewportToWorldPoint(vp), world), 0.0f, 1e-3f * local.z);
            Vec3 s2 = cam->viewportToScreenPoint(vp);
            EXPECT_NEAR(s2.x, screen.x, 1e-2f);
            EXPECT_NEAR(s2.y, screen.y, 1e-2f);
        }
        destroy(&cam->object());
        World::get().flushDestroyed();
    }
}

TEST_F(CameraTest, ScreenPointRayPassesThroughTheWorldPoint) {
    for (const auto& c : kCameras) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c);
        for (Vec3 local : kPoints) {
            Vec3 world = InFront(*cam, local);
            // The depth in the screen point must not change the ray, which is checked below to
            // start on the near plane for near and far points alike.
            Ray ray = cam->screenPointToRay(cam->worldToScreenPoint(world));
            EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
            Vec3 toPoint = world - ray.origin;
            float along = Vec3::dot(toPoint, ray.direction);
            EXPECT_GT(along, 0.0f) << "the point lies ahead of the ray";
            // Taking away the part that runs along the ray leaves the sideways miss. This holds
            // only for a unit direction, hence the length check above.
            EXPECT_NEAR((toPoint - ray.direction * along).length(), 0.0f, 1e-3f * local.z);
            // The ray starts on the near plane.
            EXPECT_NEAR(Vec3::dot(ray.origin - cam->object().position(), cam->object().forward()),
                        cam->nearClip, 1e-4f);
        }
        destroy(&cam->object());
        World::get().flushDestroyed();
    }
}

// The conversions must agree with the matrices the GPU gets, or picking would miss what is drawn.
TEST_F(CameraTest, ConversionsMatchTheProjectionMatrix) {
    for (const auto& c : kCameras) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c);
        Mat4 vp = cam->viewProjectionMatrix();
        for (Vec3 local : kPoints) {
            Vec3 world = InFront(*cam, local);
            Vec3 ndc = vp.projectPoint(world);
            Vec3 view = cam->worldToViewportPoint(world);
            // Clip space runs from -1 to 1 and the viewport from 0 to 1, so an ndc of 0.5 becomes
            // 0.75.
            EXPECT_NEAR(view.x, ndc.x * 0.5f + 0.5f, 1e-4f);
            EXPECT_NEAR(view.y, ndc.y * 0.5f + 0.5f, 1e-4f);
            // The box tested for visibility has some size and may straddle an edge, so points
            // within 0.01 of the border belong to neither group and are not judged.
            bool onScreen = view.x > 0.01f && view.x < 0.99f && view.y > 0.01f && view.y < 0.99f;
            bool offScreen = view.x < -0.01f || view.x > 1.01f || view.y < -0.01f || view.y > 1.01f;
            bool seen = cam->canSee(Bounds(world, {0.01f, 0.01f, 0.01f}));
            if (onScreen) {
                EXPECT_TRUE(seen);
            }
            if (offScreen) {
                EXPECT_FALSE(seen);
            }
        }
        destroy(&cam->object());
        World::get().flushDestroyed();
    }
}

// Relies on the default camera: at the origin, looking along +z, with a 60 degree vertical view
// and a far clip short of 1500.
TEST_F(CameraTest, ScreenGeometry) {
    RenderTarget::setSize(1280, 720);
    SceneObject* o = createObject("cam");
    auto* cam = o->addComponent<Camera>();
    EXPECT_EQ(cam->pixelWidth(), 1280);
    EXPECT_EQ(cam->pixelHeight(), 720);
    // Straight ahead is the centre; up in the world is up on screen (origin bottom left); right is right.
    Vec3 centre = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 10}).y, 360);
    EXPECT_GT(cam->worldToScreenPoint({1, 0, 10}).x, 640);
    // The top edge of the view is half the vertical field of view above the axis.
    float t = std::tan(30.0f * kDeg2Rad);
    // At depth 10 the view reaches 10 * tan 30 = 5.77 up, which is the top row, 720. Sideways it
    // reaches that times the aspect ratio, 10.26, which is the right edge, 1280.
    EXPECT_NEAR(cam->worldToScreenPoint({0, 10 * t, 10}).y, 720, 1e-2f);
    EXPECT_NEAR(cam->worldToScreenPoint({10 * t * 1280.0f / 720.0f, 0, 10}).x, 1280, 1e-2f);
    // Behind the camera: negative distance, and the view volume does not contain it.
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -5}).z, 0);
    EXPECT_FALSE(cam->canSee(Bounds({0, 0, -5}, {1, 1, 1})));
    EXPECT_FALSE(cam->canSee(Bounds({0, 0, 1500}, {1, 1, 1}))) << "past the far clip";

    // A viewport covering the right half: its pixel rect and the screen conversion follow.
    cam->viewportOrigin = {0.5f, 0};
    cam->viewportSize = {0.5f, 1};
    EXPECT_EQ(cam->pixelRect().x, 640);
    EXPECT_EQ(cam->pixelWidth(), 640);
    // Screen points count from the whole target's corner, not the viewport's: the centre is 640 +
    // 640 / 2 = 960.
    EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 10}).x, 960, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    SceneObject* a = createObject("untagged");
    a->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr) << "only a camera tagged MainCamera is the main one";
    SceneObject* b = createObject("first");
    b->setTag("MainCamera");
    auto* cb = b->addComponent<Camera>();
    SceneObject* c = createObject("second");
    c->setTag("MainCamera");
    auto* cc = c->addComponent<Camera>();
    EXPECT_EQ(Camera::main(), cb);
    cb->setEnabled(false);
    EXPECT_EQ(Camera::main(), cc);
    // Switched on again so that the inactive object is the only reason left to pass this camera
    // over.
    cb->setEnabled(true);
    b->setActive(false);
    EXPECT_EQ(Camera::main(), cc);
    destroy(c);
    World::get().flushDestroyed();
    // No candidate is left: one camera is untagged, one sits on an inactive object and one is
    // destroyed.
    EXPECT_EQ(Camera::main(), nullptr);
}

// Made with depths 2, -1, 0, 2, so the order by index is 1, 2, 0, 3. The two equal depths need a
// stable sort, or overlapping cameras could swap places.
TEST_F(CameraTest, CamerasDrawInDepthOrder) {
    std::vector<Camera*> made;
    for (float d : {2.0f, -1.0f, 0.0f, 2.0f}) {
        auto* c = createObject("cam")->addComponent<Camera>();
        c->depth = d;
        made.push_back(c);
    }
    std::vector<Camera*> order = Camera::allCameras();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], made[1]);
    EXPECT_EQ(order[1], made[2]);
    EXPECT_EQ(order[2], made[0]) << "equal depths keep creation order";
    EXPECT_EQ(order[3], made[3]);
}

// The scene files name the clear modes; the loader reads them through the one field description.
TEST_F(CameraTest, FieldsNameTheClearModes) {
    // Stands in for the scene loader and notes the name of each field it is offered. Types it does
    // not override fall to NullFields and go unrecorded.
    struct Recorder : NullFields {
        std::vector<std::string> fields, clearNames;
        void field(const char* n, float&) override { fields.push_back(n); }
        void field(const char* n, bool&) override { fields.push_back(n); }
        void field(const char* n, int&) override { fields.push_back(n); }
        void field(const char* n, Color&) override { fields.push_back(n); }
        void enumeration(const char* n, int&, std::span<const char* const> names) override {
            fields.push_back(n);
            // Keeps the order given, so the exact comparison below also fixes the position of each
            // clear mode's name.
            for (auto* s : names) clearNames.push_back(s);
        }
    } rec;
    // This camera is attached to no object, so visit() has to manage with the component's own
    // fields.
    Camera cam;
    cam.visit(rec);
    EXPECT_EQ(rec.clearNames, (std::vector<std::string>{"Sky", "Color", "Depth", "Nothing"}));
    // Searches for each name instead of comparing lists, so further fields can be added without
    // breaking the test.
    for (const char* f : {"fieldOfView", "nearClip", "farClip", "backgroundColor", "clearMode", "depth",
                          "cullingMask", "lensFlare"})
        EXPECT_NE(std::find(rec.fields.begin(), rec.fields.end(), f), rec.fields.end()) << f;
    for (const char* t : {"Camera", "Light", "MeshRenderer", "Projector", "SpriteRenderer"})
        EXPECT_NE(ComponentRegistry::find(t), nullptr) << t << " is registered for scene files";
}

}  // namespace
}  // namespace dive

// Sea water's colour loss, seen on screen: a red box deep down, or far off, reads bluer than one near the
// surface and near the eye; with the loss off (above water, or the low level) depth makes no difference.
// Needs a display (make test starts a virtual one); without a GL window it skips.
#include <gtest/gtest.h>

#include "environment/sea_water.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_backend.hpp"
#include "platform/render/render_system.hpp"
#include "platform/window/window.hpp"
#include "platform/render/render_fixture.hpp"
#include "platform/render/reef_scene.hpp"

namespace dive {
namespace {

class SeaWaterPicture : public RenderFixture {
protected:
    static constexpr int kW = 320, kH = 180;
    void SetUp() override {
        RenderFixture::SetUp();
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.title = "sea water test";
        if (!openGameWindow(o)) GTEST_SKIP() << "no OpenGL window here (no display?)";
        RenderSettings& rs = RenderSettings::get();
        rs.fog = true;
        rs.fogMode = FogMode::ExponentialSquared;
        rs.fogDensity = 0.01f;
        rs.fogColor = kWater;
        rs.ambientLight = Color::white();  // no sun: a box shows its own colour before the water takes some
        SceneObject* camObj = createObject("Main Camera");
        camObj->setTag("MainCamera");
        camObj->setPosition({0, -8.5f, 0});
        cam = camObj->addComponent<Camera>();
        cam->clearMode = ClearMode::SolidColor;
        cam->backgroundColor = kWater;
        cam->farClip = 200;
    }
    void Box(Vec3 at) {
        SceneObject* o = createObject("box");
        o->setPosition(at);
        reef::AddRenderer(o, reef::MakeBox(), red);
    }
    // The colour of the pixel where `at` lands.
    Color Seen(Vec3 at) {
        Engine::get().runFrame(0.0f);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(Engine::get().system<RenderSystem>()->backend().readPixels(rgba, w, h));
        const Vec3 s = cam->worldToScreenPoint(at);
        const auto x = static_cast<size_t>(std::clamp(static_cast<int>(s.x), 0, w - 1));
        const auto y = static_cast<size_t>(std::clamp(h - 1 - static_cast<int>(s.y), 0, h - 1));
        const uint8_t* p = &rgba[(y * static_cast<size_t>(w) + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    static float Blueness(Color c) { return c.b / std::max(c.r, 1.0f / 255.0f); }
    void Water(bool on) {
        auto& v = RenderSettings::get().shaderValues;
        const Vec3 a = SeaWater{}.absorption;
        v["SeaWater"] = Vec4(a, on ? 1.0f : 0.0f);
        v["SeaSurface"] = Vec4(0, 0, 0, 0);
    }
    static constexpr Color kWater{0.12f, 0.36f, 0.5f, 1.0f};
    Camera* cam = nullptr;
    MaterialPtr red = [] {
        auto m = std::make_shared<Material>("Lit");
        m->setColor(Color(0.9f, 0.15f, 0.1f, 1.0f));
        return m;
    }();
};

// The same box seen from the same 4 units away, 2 and then 15 units under the surface.
TEST_F(SeaWaterPicture, DeepRedReadsBluerThanShallowRed) {
    Box({0, 0, 4.5f});
    SceneObject* box = World::get().roots().back();
    auto seenAt = [&](float depth) {
        box->setPosition({0, -depth, 4.5f});
        cam->object().setPosition({0, -depth, 0});
        return Seen({0, -depth, 4.0f});
    };
    Water(true);
    const Color s = seenAt(2), d = seenAt(15);
    EXPECT_GT(s.r, s.b) << "near the surface it is still red: " << s.r << " " << s.g << " " << s.b;
    EXPECT_GT(Blueness(d), 3.0f * Blueness(s)) << "deep: " << d.r << " " << d.g << " " << d.b;
    EXPECT_LT(d.r, 0.5f * s.r) << "the red is mostly gone";

    Water(false);
    const Color s0 = seenAt(2), d0 = seenAt(15);
    EXPECT_LT(std::fabs(d0.r - s0.r) + std::fabs(d0.b - s0.b), 2.0f / 255) << "without the loss, depth changes nothing";
}

// At one depth, 3 and 18 units from the eye.
TEST_F(SeaWaterPicture, FarRedReadsBluerThanNearRed) {
    const Vec3 near{-0.8f, -8.5f, 3.5f}, far{4.0f, -8.5f, 18.0f};
    Box(near);
    Box(far);
    cam->object().lookAt({0.6f, -8.5f, 10.0f});
    Water(true);
    const Color n = Seen(near - Vec3(0, 0, 0.5f)), f = Seen(far - Vec3(0, 0, 0.5f));
    EXPECT_GT(Blueness(f), 2.0f * Blueness(n)) << "near " << n.r << " " << n.b << ", far " << f.r << " " << f.b;
}

}  // namespace
}  // namespace dive

// Pictures from the OpenGL backend, checked the way a person would look at them. They need a display (make
// test starts a virtual one); without a GL window they skip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include "platform/render/mesh_renderer.hpp"
#include "platform/render/quality_settings.hpp"
#include "platform/render/render_options.hpp"
#include "platform/render/render_system.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/render/shader_library.hpp"
#include "platform/window/window.hpp"
#include "reef_scene.hpp"
#include "render_fixture.hpp"

namespace dive {
namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    // Origin bottom left, like screen points.
    Color at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)) *
                                 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    Color at(Vec3 screen) const { return at(static_cast<int>(screen.x), static_cast<int>(screen.y)); }
};

float ColorDistance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class GlRenderTest : public RenderFixture {
protected:
    static constexpr int kW = 480, kH = 270;
    virtual bool hiddenWindow() const { return true; }
    void SetUp() override {
        RenderFixture::SetUp();
        WindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = hiddenWindow();
        o.title = "render test";
        if (!openGameWindow(o)) GTEST_SKIP() << "no OpenGL window here (no display?)";
    }
    Image frame(float dt = 0.0f) {
        Engine::get().runFrame(dt);
        Image img;
        EXPECT_TRUE(
            Engine::get().system<RenderSystem>()->backend().readPixels(img.rgba, img.width, img.height));
        return img;
    }
    Camera* plainCamera(Color background) {
        SceneObject* o = createObject("Main Camera");
        o->setTag("MainCamera");
        auto* cam = o->addComponent<Camera>();
        cam->clearMode = ClearMode::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
};

TEST_F(GlRenderTest, FogColourTakesOverWithDistance) {
    const Color fog(0.10f, 0.40f, 0.50f);
    RenderSettings& rs = RenderSettings::get();
    rs.fog = true;
    rs.fogMode = FogMode::ExponentialSquared;
    rs.fogDensity = 0.02f;
    rs.fogColor = fog;
    rs.ambientLight = Color::white();  // no sun: a white box is exactly white before the fog
    Camera* cam = plainCamera(fog);
    cam->farClip = 500;
    auto mat = std::make_shared<Material>("Lit");
    MeshPtr box = reef::MakeBox();
    const float distances[] = {5, 20, 40, 80};
    std::vector<Vec3> faces;
    for (int i = 0; i < 4; ++i) {
        float z = distances[i], s = z * 0.12f;
        SceneObject* o = createObject("box");
        o->setPosition({(static_cast<float>(i) - 1.5f) * z * 0.35f, 0, z + s * 0.5f});
        o->setLocalScale({s, s, s});
        reef::AddRenderer(o, box, mat);
        faces.push_back({o->position().x, 0, z});
    }
    Image img = frame();
    EXPECT_LT(ColorDistance(img.at(kW / 2, kH - 5), fog), 2.5f / 255) << "the background is the fog colour";
    float last = 1e9f;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(distances[i]);
        Color c = img.at(cam->worldToScreenPoint(faces[i]));
        float expected = rs.fogVisibility(Vec3::distance(faces[i], cam->object().position()));
        Color want = Color::lerp(fog, Color::white(), expected);
        EXPECT_LT(ColorDistance(c, want), 0.04f) << "got " << c.r << " " << c.g << " " << c.b;
        float toFog = ColorDistance(c, fog);
        EXPECT_LT(toFog, last) << "farther boxes are closer to the fog colour";
        last = toFog;
    }
    EXPECT_LT(last, 0.1f) << "at 80 units the fog has all but swallowed the box";
}

TEST_F(GlRenderTest, UiQuadsAreDrawnOverTheScene) {
    const Color bg(0.2f, 0.2f, 0.2f);
    plainCamera(bg);
    // Coverage in red, as the one-channel font atlases keep it and as an RGBA image can.
    for (TextureFormat format : {TextureFormat::R8, TextureFormat::Rgba8}) {
        SCOPED_TRACE(format == TextureFormat::R8 ? "one channel" : "RGBA");
        auto atlas = std::make_shared<Texture>(4, 1, "coverage", format);
        atlas->fill(Color::black());
        atlas->setPixel(0, 0, Color(1, 0, 0, 1));  // only the left half is "ink"
        atlas->setPixel(1, 0, Color(1, 0, 0, 1));
        atlas->filter = TextureFilter::Nearest;
        atlas->mipmaps = false;
        atlas->markChanged();
        auto& ui = frameUiDrawList();
        ui.quads.clear();
        ui.quads.push_back({{10, 10}, {110, 60}, {0, 0}, {1, 1}, reef::kOverlayColor});
        ui.quads.push_back({{200, 100}, {400, 150}, {0, 0}, {1, 1}, Color(0, 1, 0, 1), atlas.get(), true});
        Image img = frame();
        Color want = Color::lerp(bg, reef::kOverlayColor, reef::kOverlayColor.a);
        EXPECT_LT(ColorDistance(img.at(60, 35), want), 2.5f / 255) << "alpha-blended panel";
        EXPECT_LT(ColorDistance(img.at(5, 5), bg), 1.5f / 255) << "outside the panel";
        EXPECT_LT(ColorDistance(img.at(240, 125), Color(0, 1, 0)), 1.5f / 255) << "covered half of the text quad";
        EXPECT_LT(ColorDistance(img.at(360, 125), bg), 1.5f / 255) << "uncovered half shows the scene";
        EXPECT_LT(ColorDistance(img.at(60, 35 + 100), bg), 1.5f / 255) << "y is measured from the bottom";
    }
}

TEST_F(GlRenderTest, ProjectedPatternMovesBetweenFrames) {
    reef::Scene s = reef::BuildReefScene(0);
    s.water->setEnabled(false);
    Image a = frame();
    s.causticMaterial->setTexture("_ShadowTex", s.causticFrames[2]);
    Image b = frame();
    int changed = 0, outside = 0;
    // The projected square on the seabed, on screen.
    Projector& p = *s.projector;
    Vec3 c = p.object().position();
    float h = p.orthographicSize;
    Vec3 corners[4] = {
        {c.x - h, -22, c.z - h}, {c.x + h, -22, c.z - h}, {c.x - h, -16, c.z + h}, {c.x + h, -16, c.z + h}};
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec3 q : corners) {
        Vec3 sp = s.camera->worldToScreenPoint(q);
        minX = std::min(minX, sp.x), maxX = std::max(maxX, sp.x), minY = std::min(minY, sp.y),
        maxY = std::max(maxY, sp.y);
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (ColorDistance(a.at(x, y), b.at(x, y)) > 3.0f / 255) {
                ++changed;
                if (x < minX - 4 || x > maxX + 4 || y < minY - 4 || y > maxY + 4) ++outside;
            }
    EXPECT_GT(changed, a.width * a.height / 50) << "the caustics visibly change";
    EXPECT_EQ(outside, 0) << "and only where they are projected";

    // Switched off, the seabed shows no pattern at all: the frames differ from the plain seabed.
    s.projector->setEnabled(false);
    Image plain = frame();
    int lit = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) lit += ColorDistance(plain.at(x, y), b.at(x, y)) > 3.0f / 255;
    EXPECT_GT(lit, a.width * a.height / 50);
}

// A whole reef at each quality level (the top one multisampled): a picture, not a black screen, and a PNG of
// it.
TEST_F(GlRenderTest, ReefSceneScreenshotShowsAPicture) {
    Engine::get().addSystem(std::make_shared<reef::OverlaySystem>());
    reef::Scene s = reef::BuildReefScene(60);
    for (int level = 0; level < QualitySettings::count(); ++level) {
        SCOPED_TRACE(level);
        QualitySettings::setQualityLevel(level);
        std::string path = ::testing::TempDir() + "reef-q" + std::to_string(level) + ".png";
        std::remove(path.c_str());
        requestScreenshot(path);
        frame(0.02f);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << "no PNG at " << path;
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        double sum = 0, sum2 = 0;
        std::vector<bool> seen(4096);
        int distinct = 0;
        for (int i = 0; i < w * h; ++i) {
            double l = (px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2]) / (3 * 255.0);
            sum += l;
            sum2 += l * l;
            int key = (px[i * 4] >> 4) << 8 | (px[i * 4 + 1] >> 4) << 4 | (px[i * 4 + 2] >> 4);
            if (!seen[static_cast<size_t>(key)]) seen[static_cast<size_t>(key)] = true, ++distinct;
        }
        double mean = sum / (w * h), sd = std::sqrt(sum2 / (w * h) - mean * mean);
        EXPECT_GT(mean, 0.15) << "not a dark screen";
        EXPECT_GT(sd, 0.04) << "not one flat colour";
        EXPECT_GT(distinct, 40) << "terrain, rocks, fog and light give many shades";
        // The file starts at the top: the overlay panel (bottom left on screen) is in the last rows.
        auto filePixel = [&](int x, int yFromTop) {
            const unsigned char* p =
                px + (static_cast<size_t>(yFromTop) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        };
        Color panel = filePixel(60, h - 1 - 35);
        EXPECT_GT(panel.r, 0.7f);
        EXPECT_LT(panel.b, 0.35f);
        stbi_image_free(px);
        EXPECT_GT(lastRenderStats().drawCalls, 3);
    }
}

TEST_F(GlRenderTest, InstancedAndPerObjectDrawsLookTheSame) {
    reef::BuildReefScene(60);
    Image instanced = frame();
    RenderOptions::get().instancing = false;
    Image single = frame();
    float worst = 0;
    for (int y = 0; y < instanced.height; ++y)
        for (int x = 0; x < instanced.width; ++x)
            worst = std::max(worst, ColorDistance(instanced.at(x, y), single.at(x, y)));
    EXPECT_LE(worst, 2.5f / 255);
}

// The caustics drawn by the lit shader itself give the picture the second pass over their receivers gives,
// but for a few pixels along silhouettes, where the second pass's depth offset lets it past the edge or not.
TEST_F(GlRenderTest, ProjectedLightLooksLikeTheSecondPass) {
    reef::Scene s = reef::BuildReefScene(60);
    s.water->setEnabled(false);
    Image light = frame();
    RenderOptions::get().projectedLight = false;
    Image pass = frame();
    ASSERT_FALSE(pass.rgba.empty());
    s.projector->setEnabled(false);
    Image none = frame();
    int projected = 0, differ = 0;
    for (int y = 0; y < light.height; ++y)
        for (int x = 0; x < light.width; ++x) {
            differ += ColorDistance(light.at(x, y), pass.at(x, y)) > 3.5f / 255;
            projected += ColorDistance(pass.at(x, y), none.at(x, y)) > 3.5f / 255;
        }
    EXPECT_GT(projected, light.width * light.height / 10) << "the caustics show over much of the picture";
    EXPECT_LT(differ, light.width * light.height / 100);
}

// A sheet drawn at a lower resolution (the light curtains) adds the light the full-size one adds: what stands
// in front of it still hides it, and its light still goes over a pane of glass farther away (drawn before it,
// back to front); only along silhouettes may a pixel differ.
TEST_F(GlRenderTest, LowResolutionSheetAddsTheLightOfTheFullSizeOne) {
    Camera* cam = plainCamera(Color::black());
    RenderSettings::get().ambientLight = Color::white();  // no sun: colours come out as they are
    QualitySettings::setEdgeSmoothing(QualitySettings::EdgeSmoothing::Off);
    SceneObject* box = createObject("box");
    box->setPosition({0, 0, 5});
    reef::AddRenderer(box, reef::MakeBox(Color(1, 0, 0, 1)), std::make_shared<Material>("Lit"));
    SceneObject* sheet = createObject("sheet");
    sheet->setPosition({0, 0, 20});
    sheet->setLocalScale({60, 60, 0.01f});
    auto add = std::make_shared<Material>("UnlitAdditive");
    add->setFloat("_LowResolution", 1.0f);
    // A soft gradient across the screen, as the curtains have.
    auto grad = reef::MakeBox(Color(0.3f, 0.2f, 0.1f, 1));
    reef::AddRenderer(sheet, grad, add);
    SceneObject* pane = createObject("pane");
    pane->setPosition({-15, 0, 30});
    pane->setLocalScale({12, 30, 0.01f});
    auto glass = std::make_shared<Material>("Sprite");
    glass->setColor(Color(0, 0, 1, 0.5f));
    reef::AddRenderer(pane, reef::MakeBox(), glass);
    const Vec3 atPane = cam->worldToScreenPoint({-15, 0, 30});
    Image half = frame();
    RenderOptions::get().lowResolution = false;
    Image full = frame();
    // Both faces of the flat box add their colour.
    EXPECT_LT(ColorDistance(full.at(10, 10), Color(0.6f, 0.4f, 0.2f)), 2.5f / 255) << "the sheet shows";
    EXPECT_LT(ColorDistance(half.at(10, 10), full.at(10, 10)), 2.5f / 255);
    EXPECT_LT(ColorDistance(half.at(kW / 2, kH / 2), Color(1, 0, 0)), 2.5f / 255) << "hidden behind the box";
    EXPECT_LT(ColorDistance(half.at(atPane), full.at(atPane)), 2.5f / 255) << "over the pane";
    EXPECT_GT(full.at(atPane).b, 0.5f) << "the pane is there";
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) differ += ColorDistance(half.at(x, y), full.at(x, y)) > 2.5f / 255;
    EXPECT_LT(differ, kW * kH / 100);
}

TEST_F(GlRenderTest, MirroredAndDoubleSidedSurfacesAreNotCulledAway) {
    const Color bg(0, 0, 0.3f);
    Camera* cam = plainCamera(bg);
    RenderSettings::get().ambientLight = Color::white();
    MeshPtr box = reef::MakeBox(Color(1, 0.5f, 0));
    auto lit = std::make_shared<Material>("Lit");
    SceneObject* plain = createObject("plain");
    plain->setPosition({-2, 0, 10});
    reef::AddRenderer(plain, box, lit);
    SceneObject* mirrored = createObject("mirrored");
    mirrored->setPosition({2, 0, 10});
    mirrored->setLocalScale({-1, 1, 1});
    reef::AddRenderer(mirrored, box, lit);
    // A single-sided quad seen from behind disappears; with culling off it shows.
    std::vector<Vec3> pos;
    std::vector<uint32_t> tri;
    reef::AddQuad(pos, tri, {-1, 2, 10}, {-1, 3, 10}, {1, 3, 10}, {1, 2, 10},
                  {0, 0, 1});  // faces away from us
    auto quad = std::make_shared<Mesh>("quad");
    quad->setPositions(pos);
    quad->setTriangles(tri);
    quad->recalculateNormals();
    quad->recalculateBounds();
    auto twoSided = std::make_shared<Material>("Lit");
    twoSided->cull = CullMode::Off;
    SceneObject* q = createObject("quad");
    MeshRenderer* qr = reef::AddRenderer(q, quad, lit);
    Image img = frame();
    Color want(1, 0.5f, 0);
    EXPECT_LT(ColorDistance(img.at(cam->worldToScreenPoint({-2, 0, 9.5f})), want), 2.5f / 255);
    EXPECT_LT(ColorDistance(img.at(cam->worldToScreenPoint({2, 0, 9.5f})), want), 2.5f / 255)
        << "mirrored box";
    EXPECT_LT(ColorDistance(img.at(cam->worldToScreenPoint({0, 2.5f, 10})), bg), 1.5f / 255)
        << "back face culled";
    qr->material = twoSided;
    img = frame();
    EXPECT_GT(ColorDistance(img.at(cam->worldToScreenPoint({0, 2.5f, 10})), bg), 0.3f) << "double-sided";
}

TEST_F(GlRenderTest, CamerasStackByDepthAndViewport) {
    Camera* a = plainCamera(Color(1, 0, 0));
    auto* b = createObject("overlay camera")->addComponent<Camera>();
    b->clearMode = ClearMode::SolidColor;
    b->backgroundColor = Color(0, 0, 1);
    b->viewportOrigin = {0.5f, 0};
    b->viewportSize = {0.5f, 1};
    b->depth = 1;
    Image img = frame();
    EXPECT_LT(ColorDistance(img.at(kW / 4, kH / 2), Color(1, 0, 0)), 1.0f / 255);
    EXPECT_LT(ColorDistance(img.at(3 * kW / 4, kH / 2), Color(0, 0, 1)), 1.0f / 255);
    b->depth = a->depth - 1;  // drawn first, then covered
    img = frame();
    EXPECT_LT(ColorDistance(img.at(3 * kW / 4, kH / 2), Color(1, 0, 0)), 1.0f / 255);
}

TEST_F(GlRenderTest, SpritesAndSkyAndFlare) {
    Camera* cam = plainCamera(Color::black());
    cam->clearMode = ClearMode::Skybox;
    SceneObject* sunObj = createObject("sun");
    sunObj->setEulerAngles({-10, 200, 0});  // low in the sky ahead, a little to the left
    sunObj->addComponent<Light>()->color = Color(1, 0.95f, 0.8f);
    SceneObject* so = createObject("sprite");
    so->setPosition({3, -1, 10});
    auto* sr = so->addComponent<SpriteRenderer>();
    auto white = std::make_shared<Texture>(2, 2);
    sr->sprite.texture = white;
    sr->color = Color(0, 1, 0, 1);
    Image img = frame();
    Color sky = img.at(kW / 2, kH - 3), horizon = img.at(kW / 2, kH / 2 - 40);
    EXPECT_GT(sky.b, 0.3f) << "a blue sky";
    EXPECT_GT(ColorDistance(sky, horizon), 0.05f) << "with a gradient";
    EXPECT_LT(ColorDistance(img.at(cam->worldToScreenPoint({3, -1, 10})), Color(0, 1, 0)), 1.5f / 255)
        << "sprite";

    Vec3 sunOnScreen = cam->worldToScreenPoint(cam->object().position() - sunObj->forward() * 100);
    Vec3 beside = sunOnScreen + Vec3(30, -25, 0);
    float before = img.at(beside).r + img.at(beside).g;
    cam->lensFlare = true;
    for (int i = 0; i < 6; ++i) img = frame();  // the occlusion answer arrives a frame late
    float after = img.at(beside).r + img.at(beside).g;
    EXPECT_GT(after, before + 0.05f) << "the glare brightens the sky round the sun";
}

// A shader added by registering it alone: its material property and a scene value reach it by name.
const shaders::RegisterSource kTestGlowFragment("test-glow.frag", R"glsl(
uniform vec4 u_Tint;
uniform float u_Boost;
uniform vec4 scene_Glow;
layout(location = 0) out vec4 o_Color;
void main() { o_Color = vec4(u_Tint.rgb * u_Boost + scene_Glow.rgb, 1.0); }
)glsl");
const shaders::RegisterProgram kTestGlow({.name = "TestGlow",
                                          .fragment = "test-glow.frag",
                                          .defaults = {{"_Boost", {0.5f, 0, 0, 0}}}});

TEST_F(GlRenderTest, RegisteredShaderReadsMaterialAndSceneValuesByName) {
    plainCamera(Color::black());
    auto mat = std::make_shared<Material>("TestGlow");
    ASSERT_EQ(mat->shader(), "TestGlow");
    mat->setColor("_Tint", Color(0.8f, 0.4f, 0.0f, 1));
    SceneObject* o = createObject("wall");
    o->setPosition({0, 0, 10});
    o->setLocalScale({40, 40, 1});
    reef::AddRenderer(o, reef::MakeBox(), mat);
    Image img = frame();
    EXPECT_LT(ColorDistance(img.at(kW / 2, kH / 2), Color(0.4f, 0.2f, 0.0f)), 2.5f / 255)
        << "_Boost unset: the shader's default halves the tint";

    mat->setFloat("_Boost", 1.0f);
    RenderSettings::get().shaderValues["Glow"] = {0, 0, 0.5f, 0};
    img = frame();
    EXPECT_LT(ColorDistance(img.at(kW / 2, kH / 2), Color(0.8f, 0.4f, 0.5f)), 2.5f / 255);
}

// Across a level switch the two levels share the pixels between them: none left empty, none drawn twice. With
// each shader whose vertex stage hands the fade on (the swaying corals' as well as the plain one).
TEST_F(GlRenderTest, LevelSwitchDithersWithoutHolesOrOverlap) {
    plainCamera(Color::black());
    RenderSettings::get().ambientLight = Color::white();  // no sun: colours come out as they are
    // The exact pattern: the edge filter would (rightly) soften it.
    QualitySettings::setEdgeSmoothing(QualitySettings::EdgeSmoothing::Off);
    for (const char* shader : {"Lit", "Coral"})
    for (float f : {0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(std::string(shader) + " " + std::to_string(f));
        SceneObject* o = createObject("coral");
        o->setLocalScale({6, 6, 0.2f});
        auto mat = std::make_shared<Material>(shader);
        mat->setFloat("_SwayReach", 0.0f);  // a coral standing still
        MeshRenderer* r = reef::AddRenderer(o, reef::MakeBox(Color(1, 0, 0, 1)), mat);
        r->lods = {{reef::MakeBox(Color(0, 1, 0, 1)), 10.0f}};
        o->setPosition({0, 0, 10.0f * (1 + MeshRenderer::kLodFade * f)});
        Image img = frame();
        EXPECT_GT(lastRenderStats().fadingInstances, 1);
        int red = 0, green = 0, other = 0;
        for (int y = kH / 2 - 40; y < kH / 2 + 40; ++y)
            for (int x = kW / 2 - 40; x < kW / 2 + 40; ++x) {
                Color c = img.at(x, y);
                if (ColorDistance(c, Color(1, 0, 0)) < 0.02f) ++red;
                else if (ColorDistance(c, Color(0, 1, 0)) < 0.02f) ++green;
                else ++other;
            }
        EXPECT_EQ(other, 0);
        EXPECT_NEAR(static_cast<float>(green) / static_cast<float>(red + green), f, 0.07f);
        destroy(o);
        World::get().flushDestroyed();
    }
}

// Edges smoothed by the filter or by multisampling show shades between the box and the background along the
// silhouette; without smoothing there are next to none. The UI drawn after the filter stays sharp.
// A white box slanted against black: steps along its edges unless they are smoothed.
void SlantedBox() {
    RenderSettings::get().ambientLight = Color::white();  // no sun: the box is plain white
    SceneObject* o = createObject("box");
    o->setPosition({0, 0, 10});
    o->setLocalScale({4, 4, 4});
    o->setEulerAngles({0, 0, 17});
    reef::AddRenderer(o, reef::MakeBox(), std::make_shared<Material>("Lit"));
}

TEST_F(GlRenderTest, EdgeSmoothingShadesTheSilhouette) {
    plainCamera(Color::black());
    SlantedBox();
    using QualitySettings::EdgeSmoothing;
    struct Case {
        EdgeSmoothing edges;
        bool smooth;
    };
    const Case cases[] = {{EdgeSmoothing::Off, false}, {EdgeSmoothing::Filter, true}, {EdgeSmoothing::Multisample4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QualitySettings::edgeSmoothingName(c.edges));
        QualitySettings::setEdgeSmoothing(c.edges);
        frameUiDrawList().quads.push_back({{20, 20}, {60, 60}, {0, 0}, {1, 1}, Color(1, 1, 1, 1)});
        Image img = frame();
        int white = 0, between = 0;
        for (int y = 70; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float v = img.at(x, y).g;
                if (v > 0.95f) ++white;
                else if (v > 0.1f) ++between;
            }
        ASSERT_GT(white, 2000) << "the box is in view";
        if (c.smooth)
            EXPECT_GT(between, 150) << "shades along the edges";
        else
            EXPECT_LT(between, 30) << "hard steps";
        // The UI square keeps its hard edge: no shade just outside it.
        EXPECT_GT(img.at(40, 40).g, 0.99f);
        EXPECT_LT(img.at(61, 40).g, 0.01f);
        EXPECT_LT(img.at(40, 61).g, 0.01f);
    }
}

// Surfaces no shadow can reach draw without the shadow look-ups: the picture is the very one drawn with them
// everywhere, and the shadow itself is still there.
TEST_F(GlRenderTest, SkippedShadowLookUpsLeaveThePictureAsItWas) {
    Camera* cam = plainCamera(Color(0.1f, 0.1f, 0.1f));
    cam->object().setPosition({0, 9, -4});
    cam->object().setEulerAngles({50, 0, 0});
    Light* sun = createObject("Sun")->addComponent<Light>();
    sun->object().setEulerAngles({70, 20, 0});
    const Vec3 d = sun->direction().normalized();
    MeshPtr box = reef::MakeBox();
    // Two slabs of ground that cast no shadows (as the seabed's tiles), each its own batch; a block stands over
    // the left one.
    for (float x : {-4.0f, 4.0f}) {
        SceneObject* g = createObject("ground");
        g->setPosition({x, -0.5f, 6});
        g->setLocalScale({7.5f, 1, 12});
        reef::AddRenderer(g, box, std::make_shared<Material>("Lit"))->castShadows = false;
    }
    const Vec3 block{-4, 2, 6};
    SceneObject* o = createObject("block");
    o->setPosition(block);
    reef::AddRenderer(o, box, std::make_shared<Material>("Lit"));
    const Image skipped = frame();
    ASSERT_EQ(lastRenderStats().shadowReceivers, 2) << "the block and the ground under it";
    RenderOptions::get().shadowReceiverTest = false;
    const Image everywhere = frame();
    EXPECT_EQ(lastRenderStats().shadowReceivers, 3);
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) differ += ColorDistance(skipped.at(x, y), everywhere.at(x, y)) > 0.5f / 255;
    EXPECT_EQ(differ, 0);
    // The block's shadow on the ground: where the sun's ray through its centre meets the ground's top.
    const Vec3 shade = block + d * (block.y / -d.y);
    const Color inShade = skipped.at(cam->worldToScreenPoint(shade));
    const Color lit = skipped.at(cam->worldToScreenPoint(shade + Vec3{0, 0, -3.5f}));
    EXPECT_LT(inShade.g, lit.g - 0.1f) << "shade " << inShade.g << ", sunlit " << lit.g;
}

// In a shown window the filter draws straight into the window's frame buffer, except on a frame that is to be
// read back (a screenshot), which keeps its picture in the renderer's own target: both give the same picture.
class GlShownWindowTest : public GlRenderTest {
protected:
    bool hiddenWindow() const override { return false; }
};

TEST_F(GlShownWindowTest, FilteredPictureInTheWindowIsTheOneAScreenshotKeeps) {
    plainCamera(Color::black());
    SlantedBox();
    QualitySettings::setEdgeSmoothing(QualitySettings::EdgeSmoothing::Filter);
    auto withUi = [this] {
        frameUiDrawList().quads.push_back({{20, 20}, {60, 60}, {0, 0}, {1, 1}, Color(1, 1, 1, 1)});
        return frame();
    };
    const Image shown = withUi();  // read from the window
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("reefdive-shown-window-" + std::to_string(::getpid()) + ".png");
    requestScreenshot(shot.string());
    const Image kept = withUi();  // read from our own target
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::remove(shot, ec)) << "the screenshot was saved";
    ASSERT_EQ(shown.width, kept.width);
    ASSERT_EQ(shown.height, kept.height);
    int between = 0, differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (ColorDistance(shown.at(x, y), kept.at(x, y)) > 1.5f / 255) ++differ;
            const float v = shown.at(x, y).g;
            if (y >= 70 && v > 0.1f && v < 0.95f) ++between;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(between, 150) << "the window's picture has its edges smoothed";
    EXPECT_GT(shown.at(40, 40).g, 0.99f) << "the UI is drawn over it";
    EXPECT_LT(shown.at(61, 40).g, 0.01f);
}

}  // namespace
}  // namespace dive

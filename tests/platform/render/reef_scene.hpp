/*
 * Builds an underwater view from formulas with no random source, so the same arguments give the
 * same reef. The mesh makers fill position and triangle lists and hand them to a shared Mesh;
 * TerrainHeight shapes the seabed and also sets the height of the rocks on it. BuildReefScene
 * writes the global RenderSettings, creates the objects and returns a Scene of pointers through
 * which a caller can change them. OverlaySystem stands apart: BuildReefScene does not add it, so a
 * caller who wants the panel adds it to the engine.
 */
#pragma once
// A small reef built in code, shared by the render tests and the render benchmark: fogged, sun-lit terrain
// tiles, a field of instanced rocks, a sprite, caustics from a projector, light shafts, the sea surface and a
// UI overlay.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/math/noise.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/projector.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "platform/ui/draw_list.hpp"

namespace dive::reef {

// Serves as both the fog colour and the camera's clear colour, so distant terrain fades into the
// background without an outline.
inline constexpr Color kFogColor{0.06f, 0.32f, 0.42f, 1.0f};
inline constexpr Color kOverlayColor{0.95f, 0.55f, 0.10f, 0.8f};

// A quad whose two triangles face `normal` (clockwise seen from that side).
inline void AddQuad(std::vector<Vec3>& pos, std::vector<uint32_t>& tri, Vec3 a, Vec3 b, Vec3 c, Vec3 d,
                    Vec3 normal) {
    // Read before the insert, so the indices stay right when the list already holds other quads.
    // The corners must run round the rim, because the two triangles share the diagonal from a to
    // c.
    auto base = static_cast<uint32_t>(pos.size());
    pos.insert(pos.end(), {a, b, c, d});
    // The cross product tells which side a, b, c face as given. If that is not the side of
    // `normal`, the last two indices of both triangles swap, so callers may list the corners in
    // either direction.
    bool front = Vec3::dot(Vec3::cross(b - a, c - a), normal) > 0;
    if (front)
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        tri.insert(tri.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// A unit cube centred on the origin, each face flat-shaded.
inline MeshPtr MakeBox(Color color = Color::white()) {
    std::vector<Vec3> pos;
    std::vector<uint32_t> tri;
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            // n points out of the face, c is the face centre, and u and v are half steps along the
            // other two axes. For a = 0 and s = 1, c is (0.5, 0, 0) and the corners lie at y and z
            // of plus or minus 0.5. One corner order does for both signs, since AddQuad settles
            // the winding. No face shares vertices with another (24 in all), which keeps the
            // normals flat.
            Vec3 n = axes[a] * s, u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f, c = n * 0.5f;
            AddQuad(pos, tri, c - u - v, c - u + v, c + u + v, c + u - v, n);
        }
    auto m = std::make_shared<Mesh>("box");
    m->setPositions(pos);
    m->setTriangles(tri);
    std::vector<Color> col(pos.size(), color);
    m->setColors(col);
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

// A lumpy blob of exactly 200 triangles (10 x 10 quads on a sphere), the size of a small coral or fish.
inline MeshPtr MakeBlob(int seed = 0) {
    const int n = 10;
    std::vector<Vec3> pos;
    std::vector<Color> col;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // There are n + 1 columns, and j % n gives the last one the angle and noise of the
            // first, so the seam closes without a gap.
            float th = kPi * static_cast<float>(i) / n, ph = 2 * kPi * static_cast<float>(j % n) / n;
            // Lumps fade out towards the poles, so each pole stays one point.
            float r = 1.0f + 0.5f * std::sin(th) *
                                 (perlinNoise(static_cast<float>(i) * 0.7f + static_cast<float>(seed),
                                              static_cast<float>(j % n) * 0.7f) -
                                  0.5f);
            pos.push_back(
                {r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph)});
            col.push_back(Color(0.9f, 0.45f + 0.3f * std::cos(th), 0.4f, 1));
        }
    std::vector<uint32_t> tri;
    // A row holds n + 1 vertices, not n: with n = 10, vertex (1, 0) is number 11 of 121.
    auto at = [n](int i, int j) { return static_cast<uint32_t>(i * (n + 1) + j); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Outward: clockwise seen from outside.
            tri.insert(tri.end(),
                       {at(i, j), at(i, j + 1), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        }
    auto m = std::make_shared<Mesh>("blob");
    m->setPositions(pos);
    m->setColors(col);
    m->setTriangles(tri);
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

// Height depends on world x and z alone, so neighbouring tiles agree along their common edge. With
// noise from 0 to 1, the broad swell gives up to 5 either way around -20 and the fine ripple up to
// 0.6 more, a range of -25.6 to -14.4.
inline float TerrainHeight(float x, float z) {
    return -20.0f + 5.0f * (perlinNoise(x * 0.03f, z * 0.03f) - 0.5f) * 2.0f +
           1.2f * (perlinNoise(x * 0.15f + 7.0f, z * 0.15f) - 0.5f);
}

// One square of seabed, `cells` quads a side, facing up; sand coloured with darker hollows.
inline MeshPtr MakeTerrainTile(float x0, float z0, float size, int cells) {
    std::vector<Vec3> pos;
    std::vector<Color> col;
    std::vector<Vec2> uv;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            // The last step lands on x0 + size, the first step of the next tile. `cells` must be
            // above zero, as it is the divisor.
            float x = x0 + size * static_cast<float>(i) / static_cast<float>(cells);
            float z = z0 + size * static_cast<float>(j) / static_cast<float>(cells);
            float y = TerrainHeight(x, z);
            pos.push_back({x, y, z});
            // Brightness follows height: 0.5 at y = -25, 0.75 at -20 and 1 at -15, above which the
            // clamp holds it.
            float shade = scalar::clamp01(0.75f + (y + 20.0f) * 0.05f);
            col.push_back(Color(0.86f * shade, 0.78f * shade, 0.58f * shade, 1));
            // Texture coordinates come from world position, one unit per 10 world units, so the
            // pattern runs on across tile borders.
            uv.push_back({x / 10.0f, z / 10.0f});
        }
    std::vector<uint32_t> tri;
    auto at = [cells](int i, int j) { return static_cast<uint32_t>(i * (cells + 1) + j); };
    // Stepping first along z and then along x winds the triangles so that their front is the upper
    // side.
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            tri.insert(tri.end(),
                       {at(i, j), at(i, j + 1), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    auto m = std::make_shared<Mesh>("terrain");
    m->setPositions(pos);
    m->setColors(col);
    m->setUv(uv);
    m->setTriangles(tri);
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

// A tileable caustic network; `phase` moves it, so successive frames animate.
inline TexturePtr MakeCausticFrame(float phase, int size = 128) {
    auto t = std::make_shared<Texture>(size, size, "caustic");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // u and v run through one full turn over the image, and the waves below use whole
            // multiples of them, so the left and right edges meet, as do top and bottom.
            float u = 2 * kPi * static_cast<float>(x) / static_cast<float>(size);
            float v = 2 * kPi * static_cast<float>(y) / static_cast<float>(size);
            float a = std::sin(3 * u + 1.3f * std::sin(2 * v + phase)) +
                      std::sin(3 * v + 1.3f * std::sin(2 * u - phase));
            // The sum a lies between -2 and 2, and light gathers where it crosses zero. The eighth
            // power thins this to narrow lines: a = 0 gives 1, a = 0.5 gives 0.75 to the eighth,
            // about 0.1.
            float k = std::pow(scalar::clamp01(1.0f - std::fabs(a) * 0.5f), 8.0f);
            t->setPixel(x, y, Color(0.7f * k, 0.9f * k, k, 1));
        }
    t->markChanged();
    return t;
}

// A soft disc with a bright rim, for bubbles.
inline TexturePtr MakeBubbleTexture(int size = 32) {
    auto t = std::make_shared<Texture>(size, size, "bubble");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at the pixel centre, which keeps the disc symmetric: at size 32 the first
            // and last pixels give -0.97 and 0.97.
            float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Opacity rises from 0.35 in the middle to 1 at the rim, mostly near the edge: halfway
            // out it is still 0.39. Outside the disc it is zero, but the colour stays the same, so
            // filtering does not pull a dark fringe into the rim.
            float a = d > 1 ? 0.0f : 0.35f + 0.65f * std::pow(d, 4.0f);
            t->setPixel(x, y, Color(0.85f, 0.95f, 1.0f, a));
        }
    t->markChanged();
    return t;
}

// The returned pointer does not own the renderer, which belongs to the object `o`.
inline MeshRenderer* AddRenderer(SceneObject* o, MeshPtr mesh, MaterialPtr mat) {
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(mat);
    return r;
}

// The plain pointers refer to components owned by their scene objects and go stale when those are
// destroyed, for example when the engine is reset. Only the caustic material and textures are kept
// alive from here.
struct Scene {
    Camera* camera = nullptr;
    Light* sun = nullptr;
    Projector* projector = nullptr;
    MaterialPtr causticMaterial;
    std::vector<TexturePtr> causticFrames;
    SpriteRenderer* bubble = nullptr;
    std::vector<MeshRenderer*> rocks;
    MeshRenderer* water = nullptr;
};

// The camera hovers at (0, -8, -30) looking ahead and down over the reef, under water.
inline Scene BuildReefScene(int rockCount = 60) {
    Scene s;
    // These settings are global and outlive the scene, so a later test must reset them, as
    // RenderFixture does.
    RenderSettings& rs = RenderSettings::get();
    rs.fog = true;
    rs.fogMode = FogMode::ExponentialSquared;
    // Visibility is exp(-(density * distance)^2): about 0.44 at 50 units, 0.04 at 100 and almost
    // nothing at the far clip of 200, so the cut there does not show.
    rs.fogDensity = 0.018f;
    rs.fogColor = kFogColor;
    rs.ambientLight = Color(0.28f, 0.38f, 0.45f, 1);

    SceneObject* camObj = createObject("Main Camera");
    camObj->setTag("MainCamera");
    camObj->setPosition({0, -8, -30});
    camObj->setEulerAngles({18, 0, 0});
    s.camera = camObj->addComponent<Camera>();
    s.camera->clearMode = ClearMode::SolidColor;
    s.camera->backgroundColor = kFogColor;
    s.camera->farClip = 200;
    s.camera->fieldOfView = 60;

    SceneObject* sunObj = createObject("Sun");
    sunObj->setEulerAngles({60, 30, 0});
    s.sun = sunObj->addComponent<Light>();
    s.sun->color = Color(1.0f, 0.96f, 0.86f);
    s.sun->intensity = 1.0f;

    auto sand = std::make_shared<Material>("Lit");
    sand->name = "sand";
    SceneObject* terrain = createObject("Terrain");
    // Sixteen tiles of 40 units cover x from -80 to 80 and z from -40 to 120, which includes the
    // ground under the camera.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            SceneObject* tile = createObject("Tile", terrain);
            AddRenderer(tile,
                        MakeTerrainTile(-80.0f + 40.0f * static_cast<float>(i),
                                        -40.0f + 40.0f * static_cast<float>(j), 40.0f, 24),
                        sand);
        }

    auto rockMat = std::make_shared<Material>("Lit");
    rockMat->name = "rock";
    // One mesh and one material serve all the rocks; they differ only in transform and renderer
    // colour. Giving each its own material would undo the sharing that instancing relies on.
    MeshPtr blob = MakeBlob(3);
    SceneObject* rocks = createObject("Rocks");
    for (int k = 0; k < rockCount; ++k) {
        float x = -35.0f + 70.0f * perlinNoise(static_cast<float>(k) * 1.37f, 0.5f) * 1.2f - 7.0f;
        // The fractional part of k * 0.618 scatters the rocks in depth without clumps: k = 1, 2, 3
        // gives z of about 45.6, 11.2 and 66.9.
        float z = -10.0f + 90.0f * std::fmod(static_cast<float>(k) * 0.618f, 1.0f);
        SceneObject* r = createObject("Rock", rocks);
        // A blob's lower pole is one scaled unit below its centre and the scale is at least 0.8,
        // so a lift of 0.6 leaves the base sunk at least 0.2 into the bed.
        r->setPosition({x, TerrainHeight(x, z) + 0.6f, z});
        r->setEulerAngles({0, static_cast<float>(k * 37 % 360), 0});
        float sc = 0.8f + 0.9f * std::fmod(static_cast<float>(k) * 0.377f, 1.0f);
        r->setLocalScale({sc * 1.3f, sc, sc});
        MeshRenderer* mr = AddRenderer(r, blob, rockMat);
        mr->color = Color(0.7f + 0.3f * std::fmod(static_cast<float>(k) * 0.29f, 1.0f), 0.8f, 0.75f, 1);
        s.rocks.push_back(mr);
    }

    // Light shafts: a few additive curtains hanging from the surface.
    auto shaftMat = std::make_shared<Material>("UnlitAdditive");
    shaftMat->setColor("_Color", Color(0.5f, 0.6f, 0.55f, 1));
    shaftMat->setFloat("_Fog", 1);
    {
        std::vector<Vec3> pos;
        std::vector<Color> col;
        std::vector<uint32_t> tri;
        for (int k = 0; k < 5; ++k) {
            float x = -20.0f + 10.0f * static_cast<float>(k), z = 15.0f + 6.0f * static_cast<float>(k % 2);
            auto base = static_cast<uint32_t>(pos.size());
            // The corners go top left, top right, bottom left, bottom right, hence the index order
            // 0, 1, 3 and 0, 3, 2. The bottom edge is shifted by 3 in x and z to slant the shaft,
            // and its black vertices add no light, so the shaft fades out with depth.
            pos.insert(pos.end(), {{x - 2, 0, z}, {x + 2, 0, z}, {x + 1, -22, z + 3}, {x + 5, -22, z + 3}});
            col.insert(col.end(), {Color(0.4f, 0.5f, 0.45f, 0.5f), Color(0.4f, 0.5f, 0.45f, 0.5f),
                                   Color(0, 0, 0, 0), Color(0, 0, 0, 0)});
            tri.insert(tri.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
        auto m = std::make_shared<Mesh>("shafts");
        m->setPositions(pos);
        m->setColors(col);
        m->setTriangles(tri);
        m->recalculateBounds();
        AddRenderer(createObject("God Rays"), m, shaftMat);
    }

    // The sea surface overhead.
    {
        std::vector<Vec3> pos;
        std::vector<uint32_t> tri;
        // The front faces up, so the camera at y = -8 sees the back. The far edge at z = 200 lies
        // beyond the camera's far clip.
        AddQuad(pos, tri, {-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}, Vec3::up());
        auto m = std::make_shared<Mesh>("sea");
        m->setPositions(pos);
        m->setTriangles(tri);
        m->recalculateNormals();
        m->recalculateBounds();
        s.water = AddRenderer(createObject("Sea"), m, std::make_shared<Material>("Water"));
    }

    // Caustics: a projector looking straight down onto the reef ahead of the camera.
    for (int f = 0; f < 4; ++f) s.causticFrames.push_back(MakeCausticFrame(static_cast<float>(f) * 0.8f));
    s.causticMaterial = std::make_shared<Material>("Projector");
    s.causticMaterial->setTexture("_ShadowTex", s.causticFrames[0]);
    s.causticMaterial->setFloat("_Intensity", 0.5f);
    SceneObject* projObj = createObject("Caustics");
    projObj->setPosition({0, -2, 10});
    projObj->setEulerAngles({90, 0, 0});
    s.projector = projObj->addComponent<Projector>();
    s.projector->material = s.causticMaterial;
    s.projector->orthographicSize = 25;
    // From y = -2 this reaches down to -42, well below the deepest seabed.
    s.projector->farClip = 40;
    // Repeating the picture leaves no seams because each caustic frame wraps at its edges.
    s.projector->tiling = 4;

    SceneObject* bubbleObj = createObject("Bubble");
    bubbleObj->setPosition({-4, -9, -12});
    s.bubble = bubbleObj->addComponent<SpriteRenderer>();
    s.bubble->sprite.texture = MakeBubbleTexture();
    s.bubble->size = {1.5f, 1.5f};
    return s;
}

// Stands in for the UI system: a panel in the lower left corner, drawn every frame.
class OverlaySystem final : public EngineSystem {
public:
    const char* name() const override { return "test overlay"; }
    int order() const override { return 500; }
    void render() override {
        UiQuad q;
        q.min = {16, 16};
        q.max = {112, 56};
        q.color = kOverlayColor;
        // Appends to the shared list, so quads that other code has put there remain.
        frameUiDrawList().quads.push_back(q);
    }
};

}  // namespace dive::reef

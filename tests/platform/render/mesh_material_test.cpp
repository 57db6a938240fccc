/*
 * Checks the CPU-side data that drawing relies on: mesh geometry and its derived normals and
 * bounds, materials with their named properties and blend state, tile splitting, and texture
 * storage. The mesh and material tests share one fixture, while the texture test needs none. Most
 * tests build a small object by hand, change it, then read it back against values that can be
 * worked out on paper. Ids and version numbers recur because a copy must have its own identity and
 * a change must be noticeable.
 */
#include <gtest/gtest.h>

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_tiles.hpp"
#include "reef_scene.hpp"
#include "render_fixture.hpp"

namespace dive {
namespace {

using MeshTest = RenderFixture;
using MaterialTest = RenderFixture;

TEST_F(MeshTest, NormalsPointOutOfTheClockwiseSide) {
    // Seen from -z (a camera at the origin looking along +z), this triangle runs clockwise.
    Mesh m;
    // The edges from the first corner are (1, -1, 0) and (-1, -1, 0). Their cross product is (0,
    // 0, -2), which normalises to the expected (0, 0, -1), facing the camera. Swapping two indices
    // would flip the sign.
    std::vector<Vec3> pos{{0, 1, 5}, {1, 0, 5}, {-1, 0, 5}};
    std::vector<uint32_t> tri{0, 1, 2};
    m.setPositions(pos);
    m.setTriangles(tri);
    m.recalculateNormals();
    ASSERT_EQ(m.normals().size(), 3u);
    for (Vec3 n : m.normals()) EXPECT_EQ(n, Vec3(0, 0, -1));

    // Every face of the generated box and blob looks outward.
    for (MeshPtr mesh : {reef::MakeBox(), reef::MakeBlob()}) {
        SCOPED_TRACE(mesh->name());
        const auto& p = mesh->positions();
        const auto& t = mesh->triangles();
        for (size_t i = 0; i < t.size(); i += 3) {
            // Same edge order as a clockwise front face, so the cross product gives the outward
            // direction straight from the winding, independently of the stored normals.
            Vec3 face = Vec3::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            if (face.length() < 1e-6f) continue;  // the poles' slivers
            // The sum of the corners is three times the triangle's centre. Since both shapes
            // surround the origin, it points outward and a positive dot product means the winding
            // does too.
            EXPECT_GT(Vec3::dot(face, p[t[i]] + p[t[i + 1]] + p[t[i + 2]]), 0.0f) << "triangle " << i / 3;
            // The stored normal need not equal the face normal, as on a smoothed surface; it only
            // has to lie on the same side.
            EXPECT_GT(Vec3::dot(mesh->normals()[t[i]], face), 0.0f);
        }
    }
    EXPECT_EQ(reef::MakeBlob()->triangleCount(), 200);
}

TEST_F(MeshTest, BoundsAndVersions) {
    Mesh m("quad");
    uint64_t v0 = m.version();
    // The extremes of each axis come from different points, so bounds taken from a single vertex
    // would fail: x from the first two, y from the second and first, z from the third and second.
    std::vector<Vec3> pos{{-1, 2, 3}, {4, -5, 6}, {0, 0, 0}};
    m.setPositions(pos);
    EXPECT_GT(m.version(), v0) << "a change must reach the GPU copy";
    m.recalculateBounds();
    EXPECT_EQ(m.bounds().min(), Vec3(-1, -5, 0));
    EXPECT_EQ(m.bounds().max(), Vec3(4, 2, 6));

    // A copy is a separate mesh: its own id, so its own GPU copy.
    Mesh copy(m);
    EXPECT_NE(copy.id(), m.id());
    EXPECT_EQ(copy.positions(), m.positions());

    // Refilling with the same sizes keeps the storage (meshes rebuilt every frame do not allocate).
    const Vec3* before = m.positions().data();
    // Equal data pointers before and after show that the buffer was reused. A count above the
    // current capacity would have to reallocate.
    m.setPositions(pos);
    EXPECT_EQ(m.positions().data(), before);

    // World bounds of a rotated box: the box around its corners.
    Bounds unit(Vec3{}, {2, 2, 2});
    Bounds turned = unit.transformed(Mat4::compose({10, 0, 0}, Quat::euler(0, 45, 0), {1, 1, 1}));
    // The box is 2 wide, so its half size is 1. Turned 45 degrees about y, a corner reaches cos 45
    // + sin 45 = 1.414 along x, while the height is unchanged.
    EXPECT_NEAR(turned.extents.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(turned.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.center.x, 10.0f, 1e-5f);
}

TEST_F(MeshTest, ValidateNamesWhatIsWrong) {
    struct Case {
        const char* name;
        size_t normals, colors;
        std::vector<int> tri;
        const char* expect;  // empty: valid
    };
    const Case cases[] = {
        {"valid", 3, 3, {0, 1, 2}, ""},
        {"no optional arrays", 0, 0, {0, 1, 2}, ""},
        {"index past the end", 3, 0, {0, 1, 3}, "is 3, past the 3 vertices"},
        {"negative index", 0, 0, {0, -1, 2}, "negative"},
        {"not whole triangles", 0, 0, {0, 1}, "not a multiple of 3"},
        {"short normals", 2, 0, {0, 1, 2}, "normals has 2 entries for 3 vertices"},
        {"long colours", 0, 4, {0, 1, 2}, "colors has 4 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m;
        // Each case has three vertices, so 2 is the last valid index and an optional array must
        // hold either 0 or 3 entries.
        std::vector<Vec3> pos(3);
        m.setPositions(pos);
        std::vector<Vec3> n(c.normals, Vec3::up());
        m.setNormals(n);
        std::vector<Color> col(c.colors);
        m.setColors(col);
        // Indices go in as signed ints, unlike the unsigned ones in the first test, so that the -1
        // case can be expressed.
        m.setTriangles(std::span<const int>(c.tri));
        std::string e = m.validate();
        if (std::string(c.expect).empty()) {
            EXPECT_EQ(e, "");
            EXPECT_TRUE(m.drawable());
        } else {
            // Only a fragment is matched, enough to prove that the message names the right array
            // or index without fixing its whole wording.
            EXPECT_NE(e.find(c.expect), std::string::npos) << e;
            EXPECT_FALSE(m.drawable());
        }
    }
}

TEST_F(MaterialTest, NamedProperties) {
    Material m("Lit");
    EXPECT_FALSE(m.hasProperty("_FogStart"));
    EXPECT_EQ(m.getFloat("_FogStart", 7.0f), 7.0f) << "absent: the fallback";
    m.setFloat("_FogStart", 30);
    m.setFloat("_FogEnd", 70);
    EXPECT_TRUE(m.hasProperty("_FogStart"));
    EXPECT_EQ(m.getFloat("_FogEnd"), 70.0f);
    m.setColor("_Color", Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(m.color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
    auto tex = std::make_shared<Texture>(2, 2);
    // Taken after the float and colour changes, so the increase checked below can come only from
    // setting the texture.
    uint64_t v = m.version();
    m.setTexture("_ShadowTex", tex);
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.getTexture("_ShadowTex"), tex);
    EXPECT_TRUE(m.hasProperty("_ShadowTex"));
    EXPECT_EQ(m.getTexture("_MainTex"), nullptr);
    // Setting null is a valid way to clear a slot; reading it then gives null, as for a texture
    // that was never set.
    m.setTexture("_ShadowTex", nullptr);
    EXPECT_EQ(m.getTexture("_ShadowTex"), nullptr);

    Material copy(m);
    EXPECT_NE(copy.id(), m.id()) << "a copy batches on its own";
    EXPECT_EQ(copy.getFloat("_FogStart"), 30.0f);
}

TEST_F(MaterialTest, ShadersSetHowTheyBlend) {
    struct Case {
        const char* shader;
        BlendMode blend;
        bool depthWrite;
        bool transparent;
    };
    // In these rows the opaque shader alone writes depth. The blended ones leave depth untouched
    // so that they do not hide what is drawn behind them later.
    const Case cases[] = {
        {"Lit", BlendMode::Opaque, true, false},   {"UnlitAdditive", BlendMode::Additive, false, true},
        {"Sprite", BlendMode::Alpha, false, true}, {"Projector", BlendMode::Additive, false, true},
        {"Water", BlendMode::Alpha, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        Material m(c.shader);
        EXPECT_EQ(m.shader(), c.shader);
        EXPECT_EQ(m.blend, c.blend);
        EXPECT_EQ(m.depthWrite, c.depthWrite);
        EXPECT_EQ(m.isTransparent(), c.transparent);
    }
    // An unknown name does not fail: the material falls back to Lit and the warning quotes the
    // name as given.
    Material typo("Litt");
    EXPECT_EQ(typo.shader(), "Lit");
    EXPECT_TRUE(warned("unknown shader 'Litt'"));
}

TEST_F(MaterialTest, OwnMaterialLeavesTheSharedOneAlone) {
    SceneObject* a = createObject("a");
    SceneObject* b = createObject("b");
    auto shared = std::make_shared<Material>("Lit");
    MeshRenderer* ra = reef::AddRenderer(a, reef::MakeBox(), shared);
    MeshRenderer* rb = reef::AddRenderer(b, ra->mesh, shared);
    // The first call gives this renderer a private copy and writes there. The shared material and
    // the other renderer must not see the new property.
    ra->ownMaterial().setFloat("_FogStart", 50);
    EXPECT_FALSE(shared->hasProperty("_FogStart"));
    EXPECT_EQ(rb->material, shared);
    EXPECT_NE(ra->material, shared);
    Material* own = ra->material.get();
    // The renderer already owns its material, so a second call must return the same object;
    // another copy would change the pointer.
    ra->ownMaterial().setFloat("_FogEnd", 60);
    EXPECT_EQ(ra->material.get(), own) << "copied once";
}

// A ground cut into tiles keeps every triangle exactly once, in the tile under its centre.
TEST_F(MeshTest, SplitIntoTilesKeepsEveryTriangleOnce) {
    MeshPtr ground = reef::MakeTerrainTile(-10, -10, 20, 8);  // 8 x 8 cells over 20 m
    // Cells are 20 / 8 = 2.5 m wide, so a 5 m tile spans exactly two and the ground gives 4 x 4 =
    // 16 tiles. No triangle straddles a tile edge, which is what allows the tight bounds check
    // below.
    const std::vector<MeshTile> tiles = splitIntoTiles(*ground, 5.0f);
    ASSERT_EQ(tiles.size(), 16u);
    int triangles = 0;
    for (const MeshTile& t : tiles) {
        SCOPED_TRACE(t.mesh->name());
        EXPECT_EQ(t.mesh->validate(), "");
        EXPECT_EQ(t.mesh->normals().size(), t.mesh->positions().size());
        triangles += t.mesh->triangleCount();
        const Bounds b = t.mesh->bounds();
        // Column 1, for example, must stay within x = -5 to 0. The small margin absorbs float
        // rounding.
        EXPECT_GE(b.min().x, -10.0f + 5.0f * static_cast<float>(t.column) - 1e-4f);
        EXPECT_LE(b.max().x, -10.0f + 5.0f * static_cast<float>(t.column + 1) + 1e-4f);
    }
    EXPECT_EQ(triangles, ground->triangleCount());
    EXPECT_TRUE(splitIntoTiles(Mesh("empty"), 5.0f).empty());
}

TEST(TextureTest, SingleChannelImagesKeepOneBytePerPixelAndReadBackAsTheGpuSamplesThem) {
    Texture t(3, 2, "mask", TextureFormat::R8);
    ASSERT_EQ(t.channels(), 1);
    t.fill(Color::black());
    t.setPixel(2, 1, Color(1.0f, 0.5f, 0.25f, 0.0f));  // only red is kept
    t.setPixel(3, 1, Color::white());                   // outside: ignored, nothing past the row is written
    // Rows are 3 bytes long, so pixel (2, 1) is byte 1 * 3 + 2 = 5, the last of six. Byte 4 is its
    // left neighbour and must keep the fill value.
    EXPECT_EQ(t.pixels()[5], 255);
    EXPECT_EQ(t.pixels()[4], 0);
    EXPECT_EQ(t.pixel(2, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(t.pixel(0, 0), Color(0, 0, 0, 1));
    Texture copy(t);
    EXPECT_EQ(copy.format(), TextureFormat::R8);
    EXPECT_EQ(copy.pixel(2, 1), Color(1, 0, 0, 1));
    Texture rgba(1, 1);
    // The target starts as a single pixel of another format, so reading (2, 1) afterwards also
    // proves that the size was taken over.
    rgba = t;
    EXPECT_EQ(rgba.channels(), 1) << "an assigned texture takes the other's format with its pixels";
    EXPECT_EQ(rgba.pixel(2, 1), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace dive

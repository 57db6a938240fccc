/*
 * Tests the sea's surface grid on its own, then the mesh that shows it in a running scene. The
 * grid tests check spacing, symmetry and reach from settings alone. The scene tests create a
 * camera and an ocean, run some frames so that the view exists and holds a surface, and compare
 * the mesh with the ocean's height queries, with a grid filled directly, or with what the renderer
 * plans to draw. Changes to the camera or the ocean show up only after further frames, so each
 * check follows a call to frames.
 */
#include <cmath>

#include "ocean_fixture.hpp"
#include "platform/ocean/surface_grid.hpp"
#include "platform/render/null_backend.hpp"
#include "platform/render/render_system.hpp"

namespace dive::test {
namespace {

TEST(SurfaceGrid, FineInTheMiddleCoarseOutwardsAndReachingTheHorizon) {
    // The cases are cells per side, inner spacing, inner cells and half extent. The third has only
    // inner cells and the fourth has none, the two ends of the range.
    const SurfaceGridSettings cases[] = {{}, {40, 1.0f, 10, 400.0f}, {16, 0.5f, 16, 1000.0f}, {8, 2.0f, 0, 50.0f}};
    for (const SurfaceGridSettings& s : cases) {
        SurfaceGrid g;
        g.configure(s);
        const auto off = g.offsets();
        const int half = s.cellsPerSide / 2;
        ASSERT_EQ(g.side(), s.cellsPerSide + 1);
        EXPECT_EQ(g.vertexCount(), (s.cellsPerSide + 1) * (s.cellsPerSide + 1));
        EXPECT_EQ(off[static_cast<size_t>(half)], 0.0f);
        // Number of inner cells on each side of the middle, capped at half the grid. With 40 cells
        // and 10 inner ones, half is 20 and core is 5.
        const int core = std::min(s.innerCells / 2, half);
        for (size_t i = 0; i < off.size(); ++i) {
            // Offsets mirror exactly around the middle, with no tolerance, so the grid has no bias
            // to one side.
            EXPECT_EQ(off[i], -off[off.size() - 1 - i]);
            if (i > 0) {
                EXPECT_GE(off[i] - off[i - 1], s.innerSpacing - 1e-4f);
            }
        }
        // The middle cells are the inner spacing, on the inner lattice; outer cells only ever grow.
        for (int i = half; i < half + core; ++i) {
            EXPECT_NEAR(off[static_cast<size_t>(i) + 1] - off[static_cast<size_t>(i)], s.innerSpacing, 1e-4f);
            EXPECT_NEAR(std::remainder(off[static_cast<size_t>(i)], s.innerSpacing), 0.0f, 1e-4f);
        }
        for (size_t i = static_cast<size_t>(half) + 1; i + 1 < off.size(); ++i)
            EXPECT_GE(off[i + 1] - off[i] + 1e-3f, off[i] - off[i - 1]);
        // The edge is where it was asked to be, unless the cells cannot reach that far (or are all inner ones).
        const float reach = core < half ? std::max(s.halfExtent, half * s.innerSpacing) : half * s.innerSpacing;
        // With 16 cells of 0.5, all of them inner, core equals half and the reach is 8 * 0.5 = 4,
        // not the 1000 asked for. With 8 cells of 2 and no inner ones it is max(50, 8) = 50.
        EXPECT_NEAR(g.halfExtent(), reach, s.innerSpacing + 1e-3f * reach);
        // Two triangles of three indices for each cell: 8 cells per side give 8 * 8 * 6 = 384.
        EXPECT_EQ(g.triangles().size(), static_cast<size_t>(s.cellsPerSide * s.cellsPerSide * 6));
    }
}

TEST(SurfaceGrid, DefaultIsAFewThousandVerticesWithHalfMetreCellsNearTheViewer) {
    SurfaceGrid g;
    EXPECT_GE(g.vertexCount(), 2000);
    EXPECT_LE(g.vertexCount(), 10000);
    EXPECT_FLOAT_EQ(g.cells()[static_cast<size_t>(g.side() / 2)], 0.5f);
    EXPECT_GE(g.halfExtent(), 999.0f);
    // The middle snaps to the inner lattice so near vertices keep their places on the sea.
    Vec2 c = g.centreFor(10.26f, -3.74f);
    // Rounds to the nearest multiple of 0.5: 10.26 / 0.5 = 20.52 goes to 21, which is 10.5, and
    // -3.74 / 0.5 = -7.48 goes to -7, which is -3.5.
    EXPECT_FLOAT_EQ(c.x, 10.5f);
    EXPECT_FLOAT_EQ(c.y, -3.5f);
}

using SurfaceMesh = OceanFixture;

TEST_F(SurfaceMesh, DrawnAsWaterByAMeshRendererOnAChildOfTheOcean) {
    makeCamera();
    OceanSurface* o = makeOcean();
    frames(1);
    OceanSurfaceView* v = o->view();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->object().parent(), o->objectPtr());
    MeshRenderer* r = v->renderer();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh && r->material);
    EXPECT_EQ(r->material->shader(), "Water");
    EXPECT_TRUE(r->material->isTransparent());
    EXPECT_TRUE(r->mesh->isDynamic());
    EXPECT_FALSE(r->castShadows);
    // An empty string is the mesh's answer when it finds nothing wrong.
    EXPECT_EQ(r->mesh->validate(), "");
    EXPECT_EQ(r->mesh->vertexCount(), v->grid().vertexCount());
    EXPECT_EQ(r->mesh->uv().size(), static_cast<size_t>(r->mesh->vertexCount()));
    // Hiding the surface disables the renderer and keeps the view, so the pointer r stays usable
    // when the surface is shown again.
    o->showSurface = false;
    frames(1);
    EXPECT_FALSE(r->enabled());
    o->showSurface = true;
    frames(1);
    EXPECT_TRUE(r->enabled());
}

TEST_F(SurfaceMesh, FollowsTheMainCameraHorizontally) {
    Camera* cam = makeCamera();
    OceanSurface* o = makeOcean();
    const Vec3 places[] = {{0, 2, 0}, {37.3f, 5, -12.9f}, {-410, -20, 95.2f}, {2500, 1, 2500}};
    for (Vec3 p : places) {
        cam->object().setPosition(p);
        // The surface asked for at the start of a frame is shown in the next one.
        frames(2);
        const OceanSurfaceView* v = o->view();
        // Snapping to a lattice of 0.5 moves the middle by at most half a cell, 0.25. A camera at
        // x = 37.3 gets a centre of 37.5, which is 0.2 away.
        EXPECT_NEAR(v->centre().x, p.x, 0.25f + 1e-3f);
        EXPECT_NEAR(v->centre().y, p.z, 0.25f + 1e-3f);
        const Bounds b = v->renderer()->worldBounds();
        EXPECT_NEAR(b.center.x, p.x, 1.0f);
        EXPECT_NEAR(b.center.z, p.z, 1.0f);
        EXPECT_GE(b.extents.x, 900.0f);
        // Flat beside its size: the waves are tens of centimetres.
        EXPECT_LT(b.extents.y, 1.0f);
    }
}

TEST_F(SurfaceMesh, VerticesNearTheCameraLieOnTheQueriedSurface) {
    makeCamera({3, 2, 1});
    OceanSurface* o = makeOcean({0, 0.5f, 0});
    frames(30);
    const Mesh& m = *o->view()->mesh();
    const Mat4& toWorld = o->view()->object().localToWorld();
    const int side = o->view()->grid().side();
    int checked = 0;
    // A patch of 17 by 17 vertices around the middle one, eight cells each way. Vertices are
    // stored row by row, hence r * side + c.
    for (int r = side / 2 - 8; r <= side / 2 + 8; ++r) {
        for (int c = side / 2 - 8; c <= side / 2 + 8; ++c) {
            const Vec3 p = toWorld.transformPoint(m.positions()[static_cast<size_t>(r * side + c)]);
            // The vertex has already been moved sideways by the waves, so the query must be the
            // one that takes a displaced position. A height looked up as if x and z were the rest
            // place would belong to another point of the sea.
            EXPECT_NEAR(p.y, o->smoothDisplacedWaterHeight(p.x, p.z), 0.01f);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 17 * 17);
}

TEST_F(SurfaceMesh, NormalsAreUnitFaceTheSkyAndAgreeWithTheTriangles) {
    makeCamera();
    OceanSurface* o = makeOcean();
    o->waves.windSpeed = 8;  // a livelier sea, so that the normals have something to say
    frames(20);
    const Mesh& shown = *o->view()->mesh();
    // Works on a copy, because recalculating would overwrite the very normals under test.
    Mesh fromTriangles(shown);
    fromTriangles.recalculateNormals();
    const int side = o->view()->grid().side();
    float worstInner = 1;
    // Border vertices are skipped: they have triangles on one side only, so their averaged normal
    // leans.
    for (int r = 1; r + 1 < side; ++r) {
        for (int c = 1; c + 1 < side; ++c) {
            const size_t i = static_cast<size_t>(r * side + c);
            const Vec3 n = shown.normals()[i];
            ASSERT_NEAR(n.length(), 1.0f, 1e-4f);
            ASSERT_GT(n.y, 0.5f);
            const bool inner = std::abs(r - side / 2) < 10 && std::abs(c - side / 2) < 10;
            // Keeps the smallest dot product, so a single bad vertex fails the test. A value of
            // 0.99 is an angle of about 8 degrees.
            if (inner) worstInner = std::min(worstInner, Vec3::dot(n, fromTriangles.normals()[i]));
        }
    }
    // Where the grid is fine the analytic normals and the triangles' own agree to a few degrees.
    EXPECT_GT(worstInner, 0.99f);
}

TEST_F(SurfaceMesh, ATransformedOceanObjectStillShowsTheWorldSurface) {
    makeCamera({0, 3, 0});
    SceneObject* holder = createObject("Holder");
    holder->setPosition({10, 0, -5});
    holder->setEulerAngles({0, 30, 0});
    SceneObject* sea = createObject("Ocean", holder);
    sea->setLocalPosition({0, 1.0f, 0});
    sea->setLocalScale({2, -1, 2});  // mirrored, as the mode switch does under water
    OceanSurface* o = sea->addComponent<OceanSurface>();
    frames(5);
    const OceanSurfaceView* v = o->view();
    const Mat4& toWorld = v->object().localToWorld();
    const Mesh& m = *v->mesh();
    // The same sea laid out in world space, as the worker does before carrying it into the object's space.
    SurfaceGrid grid;
    grid.configure(o->surface);
    SurfaceFrame f;
    // Uses the view's own centre, base height and vertical scale, so that index i means the same
    // vertex in both the frame and the mesh.
    grid.fill(o->field(), v->centre(), o->baseHeight(), o->verticalScale(), f);
    const Vec3 c0{toWorld.m[0][0], toWorld.m[0][1], toWorld.m[0][2]}, c1{toWorld.m[1][0], toWorld.m[1][1], toWorld.m[1][2]},
        c2{toWorld.m[2][0], toWorld.m[2][1], toWorld.m[2][2]};
    // Negative when the transform mirrors. The scale 2, -1, 2 gives -4, and the rotation does not
    // change that.
    const float det = Vec3::dot(Vec3::cross(c0, c1), c2);
    for (size_t i = 0; i < f.positions.size(); i += 97) {
        const Vec3 w = toWorld.transformPoint(m.positions()[i]);
        EXPECT_NEAR(w.x, f.positions[i].x, 1e-2f);
        EXPECT_NEAR(w.y, f.positions[i].y, 1e-3f);
        EXPECT_NEAR(w.z, f.positions[i].z, 1e-2f);
        // The renderer's normal rule: cofactor of the transform, flipped back for a mirrored object.
        const Vec3 l = m.normals()[i];
        // Without the sign a mirrored object's normals would point down. For the scale 2, -1, 2 a
        // local normal of (0, -1, 0) becomes (0, -4, 0) by the cofactors, and the flip makes it
        // (0, 4, 0), which is up.
        Vec3 back = (Vec3::cross(c1, c2) * l.x + Vec3::cross(c2, c0) * l.y + Vec3::cross(c0, c1) * l.z) *
                    (det < 0 ? -1.0f : 1.0f);
        EXPECT_GT(Vec3::dot(back.normalized(), f.normals[i]), 0.9999f);
    }
    // World heights follow the mirrored scale, as the queries do.
    const Vec3 p = f.positions[f.positions.size() / 2];
    EXPECT_NEAR(p.y, o->smoothDisplacedWaterHeight(p.x, p.z), 0.01f);
    EXPECT_NEAR(o->verticalScale(), -1.0f, 1e-6f);
}

TEST_F(SurfaceMesh, TheRendererDrawsItFromAboveAndFromBelow) {
    Engine::get().addSystem(std::make_shared<RenderSystem>(std::make_unique<NullBackend>(320, 180)));
    Camera* cam = makeCamera();
    OceanSurface* o = makeOcean();
    const struct {
        Vec3 at, euler;
    } views[] = {{{0, 2, 0}, {20, 0, 0}}, {{50, 8, -30}, {30, 140, 0}}, {{0, -6, 0}, {-40, 0, 0}}, {{5, -30, 5}, {-80, 0, 0}}};
    for (const auto& v : views) {
        cam->object().setPosition(v.at);
        cam->object().setEulerAngles(v.euler);
        // One frame is enough here although the surface trails the camera by a frame: it reaches
        // hundreds of units, so the one laid out for the previous place is still in view.
        frames(1);
        EXPECT_TRUE(o->view()->renderer()->isVisible()) << v.at.y;
        const FramePlan& plan = Engine::get().system<RenderSystem>()->lastPlan();
        ASSERT_EQ(plan.cameras.size(), 1u);
        bool drawnBlended = false;
        for (const MeshBatch& b : plan.cameras[0].blendedMeshes) drawnBlended |= b.mesh == o->view()->mesh().get();
        EXPECT_TRUE(drawnBlended) << "the sea is see-through, drawn after the opaque scene";
    }
}

TEST_F(SurfaceMesh, AViewLeftWithoutItsServiceRemovesItself) {
    makeCamera();
    OceanSurface* o = makeOcean();
    frames(1);
    // Taken before the ocean is destroyed, since the view cannot be reached through it afterwards.
    // The reference turns false once the object is gone.
    Ref<SceneObject> viewObject(&o->view()->object());
    // Destroys the component only, not the object it sits on, so the view has to notice the loss
    // by itself.
    destroy(o);
    frames(2);
    EXPECT_FALSE(viewObject);
    EXPECT_EQ(OceanSurface::instance(), nullptr);
}

}  // namespace
}  // namespace dive::test

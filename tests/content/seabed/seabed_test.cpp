/*
 * Generates seabeds from sets of parameters and holds the resulting heights, normals, meshes and
 * scene component to numeric bounds. The shape tests fill a SeabedParams, pass it with an origin
 * to generateSeabed and query the field in world x and z, while the samples helper lists grid
 * points relative to that origin so that bounds can be written as distances from the centre. Mesh
 * tests build geometry from such a field or from a seeded random source. The last two tests work
 * through the engine's world, so they reset it before and after.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics.hpp"
#include "platform/physics/physics_system.hpp"

#include "content/seabed/seabed_mesh.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include <functional>

#include "platform/math/scalar.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

TEST(Seabed, SiteIsDeepWithAFlatClearingAndMatchesItsMesh) {
    SeabedParams p;
    p.seed = 3;
    // The second argument is the centre of the field in world space, so world (10, -20) below is
    // local (0, 0).
    Heightfield h = generateSeabed(p, {10, 0, -20});
    EXPECT_LT(h.maxHeight(), -15.0f);  // never near the surface
    EXPECT_LT(h.minHeight(), -30.0f);  // deeper than 30 units somewhere
    // The clearing under the boat is flat.
    EXPECT_NEAR(h.heightAt(10, -20), p.depth, 0.05f);
    // This point lies 4 and 3 units off the centre, 5 units in all, so it may stray further from
    // the depth than the centre does.
    EXPECT_NEAR(h.heightAt(14, -17), p.depth, 0.3f);
    EXPECT_GT(h.normalAt(10, -20).y, 0.999f);
    // Same seed, same seabed; another seed, another one.
    Heightfield again = generateSeabed(p, {10, 0, -20});
    // Heights are compared exactly, with no tolerance, so generation has to be repeatable to the
    // last bit for one seed.
    EXPECT_EQ(again.heights, h.heights);
    p.seed = 4;
    EXPECT_NE(generateSeabed(p, {10, 0, -20}).heights, h.heights);

    // The field still holds seed 3, because only p was changed since. The resolution in p is
    // untouched, so it still describes this field.
    MeshPtr m = buildSeabedMesh(h);
    EXPECT_EQ(m->validate(), "");
    EXPECT_EQ(m->vertexCount(), p.resolution * p.resolution);
    // Vertex normals face up, the way the triangles wind.
    Mesh copy = *m;
    // Rebuilding the normals from the triangles makes the check depend on their winding: a
    // reversed triangle order would turn y negative.
    copy.recalculateNormals();
    // A stride of 97 spot-checks the grid. The bound of 0.3 allows slopes of up to about 72
    // degrees.
    for (int i = 0; i < copy.vertexCount(); i += 97) EXPECT_GT(copy.normals()[static_cast<size_t>(i)].y, 0.3f);
}

// Samples of a heightfield: the local position, the height and the normal at every few grid points.
struct Sample {
    // Offset from the field's origin, with the world z offset stored in y.
    Vec2 local;
    float y;
    Vec3 normal;
};
// Walks the grid row by row along z. A step of 2 on a resolution of 141 gives 71 points a side,
// 5041 samples.
std::vector<Sample> samples(const Heightfield& h, int step) {
    std::vector<Sample> out;
    for (int iz = 0; iz < h.resolution; iz += step)
        for (int ix = 0; ix < h.resolution; ix += step) {
            // Grid index 0 sits at minus half the size, for example -280 for a size of 560, which
            // puts local zero at the middle of the square.
            const Vec2 l{-h.size * 0.5f + static_cast<float>(ix) * h.cell(), -h.size * 0.5f + static_cast<float>(iz) * h.cell()};
            // Height and normal are looked up in world coordinates, so the origin is added back;
            // l.y goes into the z argument.
            out.push_back({l, h.heightAt(h.origin.x + l.x, h.origin.z + l.y), h.normalAt(h.origin.x + l.x, h.origin.z + l.y)});
        }
    return out;
}

// A case changes default parameters through set and judges the generated field through check. The
// loop at the end adds the demands that all shapes share.
TEST(Seabed, EachShapeKindHasItsOwnGround) {
    struct Case {
        const char* name;
        std::function<void(SeabedParams&)> set;
        // Gets the same parameters that made the field, so bounds can be stated relative to depth,
        // radius or height.
        std::function<void(const SeabedParams&, const Heightfield&)> check;
    };
    const Case cases[] = {
        {"a deep sandy basin: a flat floor below 40 m shown (y -80), its rim well above it",
         [](SeabedParams& p) {
             p.shape = SeabedShape::Basin;
             p.size = 560.0f;
             p.resolution = 141;
             p.depth = -86.0f;
             p.basinRadius = 150.0f;
             p.basinRim = 30.0f;
         },
         [](const SeabedParams& p, const Heightfield& h) {
             // The start values lie outside the expected heights: the ground is below 0 and above
             // -1000, so the first sample replaces both.
             float lo = 0, hi = -1000, rim = 0;
             int rimCount = 0;
             for (const Sample& s : samples(h, 2)) {
                 const float r = s.local.length();
                 // Stopping at 130 leaves 20 units to the basin radius of 150, which keeps the
                 // rising side out of the floor's range.
                 if (r < 130.0f) lo = std::min(lo, s.y), hi = std::max(hi, s.y);
                 // The half size is 280, so this takes the outer strip and the corners, where the
                 // rim should have reached its height.
                 if (r > 260.0f) rim += s.y, ++rimCount;
             }
             EXPECT_LT(hi, -80.0f);
             EXPECT_LT(hi - lo, 8.0f);  // sand has filled the dunes' hollows
             // The mean has to lie above -86 + 0.7 * 30 = -65.
             EXPECT_GT(rim / static_cast<float>(rimCount), p.depth + 0.7f * p.basinRim);
         }},
        {"lava ridges: high relief, steep flanks, crests that run along the flow",
         [](SeabedParams& p) {
             p.shape = SeabedShape::LavaField;
             p.depth = -30.0f;
             p.hills = 3.0f;
             p.ridgeHeight = 8.0f;
             p.ridgeSpacing = 40.0f;
             p.shapeDirection = 30.0f;
         },
         [](const SeabedParams& p, const Heightfield& h) {
             EXPECT_GT(h.maxHeight() - h.minHeight(), p.ridgeHeight);
             // Directions are measured from +z toward +x, hence sine for x and cosine for z. At 30
             // degrees along is (0.5, 0.87) and across, a quarter turn away, is (-0.87, 0.5). The
             // angle has to match shapeDirection above.
             const Vec2 along{std::sin(30.0f * kDeg2Rad), std::cos(30.0f * kDeg2Rad)}, across{-along.y, along.x};
             float steep = 0, slopeAlong = 0, slopeAcross = 0;
             const auto all = samples(h, 1);
             for (const Sample& s : all) {
                 // Adds 1 for a point steeper than about 37 degrees, the angle whose cosine is
                 // 0.8.
                 steep += s.normal.y < 0.8f;
                 const Vec2 w = s.local + Vec2{h.origin.x, h.origin.z};
                 // The height difference between one unit ahead and one unit behind measures the
                 // slope in this direction; taking its size stops rises and falls from cancelling.
                 slopeAlong += std::fabs(h.heightAt(w.x + along.x, w.y + along.y) - h.heightAt(w.x - along.x, w.y - along.y));
                 slopeAcross += std::fabs(h.heightAt(w.x + across.x, w.y + across.y) - h.heightAt(w.x - across.x, w.y - across.y));
             }
             EXPECT_GT(steep / static_cast<float>(all.size()), 0.05f);
             // Both sums run over the same points, so their ratio compares mean slopes without
             // dividing by the count.
             EXPECT_LT(slopeAlong, 0.6f * slopeAcross);
         }},
        {"a drop-off: a shallow reef top, a steep wall where it faces, the deep blue beyond and on past the square",
         [](SeabedParams& p) {
             p.shape = SeabedShape::DropOff;
             p.depth = -20.0f;
             p.hills = 4.0f;
             p.dropDistance = 60.0f;
             p.dropDepth = 90.0f;
             p.shapeDirection = 90.0f;  // toward +x
         },
         [](const SeabedParams& p, const Heightfield& h) {
             float minNormalY = 1.0f;
             for (const Sample& s : samples(h, 1)) {
                 // The edge is 60 units out toward +x. Points short of 30 must stay above -32 and
                 // points past 110 must lie below -92; the band between holds the wall and has no
                 // height bound.
                 if (s.local.x < 30.0f) {
                     EXPECT_GT(s.y, p.depth - 12.0f) << s.local.x << "," << s.local.y;
                 }
                 if (s.local.x > 110.0f) {
                     EXPECT_LT(s.y, p.depth - 0.8f * p.dropDepth) << s.local.x << "," << s.local.y;
                 }
                 minNormalY = std::min(minNormalY, s.normal.y);
             }
             // Somewhere the wall must be steeper than about 66 degrees.
             EXPECT_LT(minNormalY, 0.4f);
             // This asks the height function directly instead of the grid, so the drop can be
             // checked at a distance the field need not cover. No origin is passed, so x counts
             // from the centre.
             EXPECT_LT(seabedHeight(p, 400.0f, 0.0f), p.depth - 0.8f * p.dropDepth);
         }},
        {"flat ground for streets within its radius, the dunes beyond",
         [](SeabedParams& p) {
             p.shape = SeabedShape::Flat;
             p.depth = -28.0f;
             p.flatRadius = 80.0f;
         },
         [](const SeabedParams& p, const Heightfield& h) {
             float lo = 0, hi = -1000;
             for (const Sample& s : samples(h, 1)) {
                 const float r = s.local.length();
                 if (r < p.flatRadius) {
                     EXPECT_NEAR(s.y, p.depth, 0.5f);
                     EXPECT_GT(s.normal.y, 0.995f);
                 }
                 // The ring from 80 to 150 is left out of both checks, giving the ground room to
                 // pass from flat to dunes.
                 if (r > 150.0f) lo = std::min(lo, s.y), hi = std::max(hi, s.y);
             }
             EXPECT_GT(hi - lo, 5.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parameters start afresh for each case, so one shape's settings cannot leak into the
        // next.
        SeabedParams p;
        p.seed = 2;
        c.set(p);
        // With an origin away from zero, a mix-up of local and world coordinates shows up in the
        // checks.
        const Heightfield h = generateSeabed(p, {30, 0, -10});
        c.check(p, h);
        // Every kind keeps the flat clearing under the boat.
        EXPECT_NEAR(h.heightAt(30, -10), p.depth, 0.05f);
        EXPECT_GT(h.normalAt(30, -10).y, 0.999f);
        EXPECT_EQ(buildSeabedApron(h, p, 200.0f)->validate(), "");
    }
}

TEST(Seabed, BareRockShowsOnLevelGroundOnlyWhenAsked) {
    SeabedParams p;
    // Taking away hills, roughness and shelf rise leaves no slopes from these, so dark vertices
    // have to come from bareRock.
    p.hills = 0.0f;
    p.roughness = 0.0f;
    p.shelfRise = 0.0f;
    p.resolution = 81;
    const Heightfield h = generateSeabed(p, {});
    auto rockShare = [&](float bareRock) {
        SeabedColors c;
        // White for sand and weed against black for rock turns a vertex's red value into a measure
        // of how much rock was blended in; below 0.4 counts as rock.
        c.sand = c.deepSand = Color::hex(0xffffff);
        c.weed = Color::hex(0xffffff);
        c.rock = Color::hex(0x000000);
        c.bareRock = bareRock;
        MeshPtr m = buildSeabedMesh(h, c);
        int dark = 0;
        for (const Color& v : m->colors()) dark += v.r < 0.4f;
        return static_cast<float>(dark) / static_cast<float>(m->vertexCount());
    };
    EXPECT_EQ(rockShare(0.0f), 0.0f);
    EXPECT_GT(rockShare(0.7f), 0.2f);
}

TEST(Seabed, RocksFaceOutward) {
    Rng rng(5);
    MeshPtr rock = buildRockMesh(rng, Color::gray(0.5f));
    EXPECT_EQ(rock->validate(), "");
    int outward = 0;
    // The rock is built around its own origin, so a normal with a positive dot product against its
    // position points away from the middle.
    for (int i = 0; i < rock->vertexCount(); ++i)
        outward += Vec3::dot(rock->normals()[static_cast<size_t>(i)], rock->positions()[static_cast<size_t>(i)]) > 0;
    // Multiplying before dividing keeps the integer bound accurate. Up to a tenth may point
    // inward, as dents in the surface can do.
    EXPECT_GT(outward, rock->vertexCount() * 9 / 10);
}

TEST(Seabed, SceneFieldsChooseTheShape) {
    Engine::get().reset();
    SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Seabed", "components": [{"type": "SeabedTerrain", "fields": {
        "seed": 5, "size": 240.0, "resolution": 61, "depth": -22.0, "shape": "DropOff", "dropDistance": 40.0,
        "dropDepth": 70.0, "shapeDirection": 180.0, "rocks": 0, "apron": 0}}]}]})",
                                   "drop.json", "drop");
    const SeabedTerrain* s = SeabedTerrain::active();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shape, SeabedShape::DropOff);
    // A direction of 180 degrees faces -z, so z = 100 is on the shallow side. With the edge 40
    // units out, z = -110 is well past it, still inside the half size of 120, and near the full
    // drop to -22 - 70 = -92.
    EXPECT_GT(s->field().heightAt(0, 100), -40.0f);   // behind the reef top
    EXPECT_LT(s->field().heightAt(0, -110), -70.0f);  // beyond the edge, toward -z
    Engine::get().reset();
}

TEST(Seabed, ComponentBuildsTerrainAndRocksAroundItsObject) {
    Engine::get().reset();
    SceneObject* o = createObject("Seabed");
    o->setPosition({50, 0, 50});
    auto* s = o->addComponent<SeabedTerrain>();
    // No frame has run yet: adding the component is enough to make it active and build its
    // children.
    EXPECT_EQ(SeabedTerrain::active(), s);
    ASSERT_NE(o->find("Terrain"), nullptr);
    // The ground comes in tiles that together hold the whole grid; it takes shadows without casting them.
    int triangles = 0;
    for (const MeshRenderer* tile : o->find("Terrain")->getComponentsInTree<MeshRenderer>(true)) {
        triangles += tile->mesh->triangleCount();
        EXPECT_FALSE(tile->castShadows);
    }
    // A grid cell is two triangles and there is one cell fewer than points along a side, so a gap
    // or overlap between tiles would change the total.
    EXPECT_EQ(triangles, 2 * (s->resolution - 1) * (s->resolution - 1));
    EXPECT_GT(o->find("Terrain")->childCount(), 16);
    EXPECT_GT(o->find("Rocks")->childCount(), 30);
    for (auto* rock : o->find("Rocks")->children())
        EXPECT_GT(Vec2::distance(rock->position().xz(), {50, 50}), s->clearingRadius - 1e-3f);
    // The seabed is solid where its mesh is: a ray from above lands on the generated height.
    Engine::get().addSystem(std::make_shared<PhysicsSystem>());
    // The physics system has only just been added, so it gets a frame before the ray is cast.
    Engine::get().runFrame(0.02f);
    // The ray starts at y 10 and reaches down to -190, at a point 10 units off the object's centre
    // on both axes.
    auto hit = Physics::raycast({60, 10, 40}, Vec3::down(), 200.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, s->field().heightAt(60, 40), 0.05f);
    destroy(o);
    // Destroying the object clears the active terrain at once, without waiting for a frame.
    EXPECT_EQ(SeabedTerrain::active(), nullptr);
    Engine::get().reset();
}

}  // namespace
}  // namespace dive

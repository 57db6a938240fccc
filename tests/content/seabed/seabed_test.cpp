#include <gtest/gtest.h>

#include "platform/physics/physics.hpp"
#include "platform/physics/physics_system.hpp"

#include "content/seabed/seabed_mesh.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

TEST(Seabed, SiteIsDeepWithAFlatClearingAndMatchesItsMesh) {
    SeabedParams p;
    p.seed = 3;
    Heightfield h = generateSeabed(p, {10, 0, -20});
    EXPECT_LT(h.maxHeight(), -15.0f);  // never near the surface
    EXPECT_LT(h.minHeight(), -30.0f);  // deeper than 30 units somewhere
    // The clearing under the boat is flat.
    EXPECT_NEAR(h.heightAt(10, -20), p.depth, 0.05f);
    EXPECT_NEAR(h.heightAt(14, -17), p.depth, 0.3f);
    EXPECT_GT(h.normalAt(10, -20).y, 0.999f);
    // Same seed, same seabed; another seed, another one.
    Heightfield again = generateSeabed(p, {10, 0, -20});
    EXPECT_EQ(again.heights, h.heights);
    p.seed = 4;
    EXPECT_NE(generateSeabed(p, {10, 0, -20}).heights, h.heights);

    MeshPtr m = buildSeabedMesh(h);
    EXPECT_EQ(m->validate(), "");
    EXPECT_EQ(m->vertexCount(), p.resolution * p.resolution);
    // Vertex normals face up, the way the triangles wind.
    Mesh copy = *m;
    copy.recalculateNormals();
    for (int i = 0; i < copy.vertexCount(); i += 97) EXPECT_GT(copy.normals()[static_cast<size_t>(i)].y, 0.3f);
}

TEST(Seabed, RocksFaceOutward) {
    Rng rng(5);
    MeshPtr rock = buildRockMesh(rng, Color::gray(0.5f));
    EXPECT_EQ(rock->validate(), "");
    int outward = 0;
    for (int i = 0; i < rock->vertexCount(); ++i)
        outward += Vec3::dot(rock->normals()[static_cast<size_t>(i)], rock->positions()[static_cast<size_t>(i)]) > 0;
    EXPECT_GT(outward, rock->vertexCount() * 9 / 10);
}

TEST(Seabed, ComponentBuildsTerrainAndRocksAroundItsObject) {
    Engine::get().reset();
    SceneObject* o = createObject("Seabed");
    o->setPosition({50, 0, 50});
    auto* s = o->addComponent<SeabedTerrain>();
    EXPECT_EQ(SeabedTerrain::active(), s);
    ASSERT_NE(o->find("Terrain"), nullptr);
    // The ground comes in tiles that together hold the whole grid; it takes shadows without casting them.
    int triangles = 0;
    for (const MeshRenderer* tile : o->find("Terrain")->getComponentsInTree<MeshRenderer>(true)) {
        triangles += tile->mesh->triangleCount();
        EXPECT_FALSE(tile->castShadows);
    }
    EXPECT_EQ(triangles, 2 * (s->resolution - 1) * (s->resolution - 1));
    EXPECT_GT(o->find("Terrain")->childCount(), 16);
    EXPECT_GT(o->find("Rocks")->childCount(), 30);
    for (auto* rock : o->find("Rocks")->children())
        EXPECT_GT(Vec2::distance(rock->position().xz(), {50, 50}), s->clearingRadius - 1e-3f);
    // The seabed is solid where its mesh is: a ray from above lands on the generated height.
    Engine::get().addSystem(std::make_shared<PhysicsSystem>());
    Engine::get().runFrame(0.02f);
    auto hit = Physics::raycast({60, 10, 40}, Vec3::down(), 200.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, s->field().heightAt(60, 40), 0.05f);
    destroy(o);
    EXPECT_EQ(SeabedTerrain::active(), nullptr);
    Engine::get().reset();
}

}  // namespace
}  // namespace dive

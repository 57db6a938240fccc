/*
 * Checks the boat's generated geometry first as bare meshes, then as a scene object with physics.
 * The mesh tests walk triangle lists and vertex positions, comparing them with the lines the shape
 * helpers give (half width, sheer, keel) and with the constants for deck, stern, bow and gate. The
 * last test builds a boat through its component, runs one frame and casts rays at the deck and
 * cabin. The mesh tests share no state; only the model test touches the engine, and it resets it
 * at both ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/boat/boat_meshes.hpp"
#include "content/boat/boat_model.hpp"
#include "content/boat/boat_shape.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive::test {
namespace {

using namespace boat;

TEST(BoatMeshes, AreDrawableAndEveryFaceFrontsItsNormal) {
    for (const MeshPtr& m : {buildBoatHull({}), buildBoatFittings({})}) {
        SCOPED_TRACE(m->name());
        EXPECT_EQ(m->validate(), "");
        ASSERT_GT(m->triangleCount(), 100);
        EXPECT_EQ(m->colors().size(), m->positions().size());
        const auto& p = m->positions();
        const auto& n = m->normals();
        const auto& t = m->triangles();
        int against = 0;
        for (size_t i = 0; i < t.size(); i += 3) {
            const Vec3 face = Vec3::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
            // The comparison adds 1 for each triangle whose winding opposes the normal of its
            // first corner. The other two corners' normals are not looked at.
            against += Vec3::dot(face, n[t[i]]) < 0.0f;
        }
        EXPECT_EQ(against, 0) << "front sides must agree with the normals the lighting uses";
    }
}

TEST(BoatMeshes, TheHullBelowTheDeckFacesOutward) {
    const MeshPtr hull = buildBoatHull({});
    const auto& p = hull->positions();
    const auto& n = hull->normals();
    const auto& t = hull->triangles();
    int inward = 0, checked = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
        const Vec3 c = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) / 3.0f;
        // The centroid decides, so a triangle reaching from below the deck to above it is judged
        // by its middle. The deck itself is left out too, by the centimetre of margin.
        if (c.y > kDeckHeight - 0.01f) continue;  // the bulwarks' inner faces look inboard on purpose
        ++checked;
        if (std::fabs(c.z - kSternZ) < 1e-4f)
            inward += n[t[i]].z > -0.99f;  // the transom looks aft
        else
            inward += n[t[i]].x * c.x < -1e-6f;
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(inward, 0);
}

TEST(BoatMeshes, TheHullIsAsLongAndWideAsItsLinesAndReachesBelowTheWater) {
    const Bounds b = buildBoatHull({})->bounds();
    EXPECT_NEAR(b.min().z, kSternZ, 1e-4f);
    EXPECT_NEAR(b.max().z, kBowZ, 1e-4f);
    EXPECT_NEAR(b.max().x, kHalfBeam, 1e-4f);
    EXPECT_NEAR(b.min().x, -kHalfBeam, 1e-4f);
    EXPECT_LT(b.min().y, -0.5f);
    EXPECT_GT(b.max().y, kDeckHeight);
    // The lines: widest aft, a point at the stem; the sheer rises and the keel comes up toward the bow.
    EXPECT_EQ(halfWidth(kBowZ), 0.0f);
    EXPECT_GT(halfWidth(-2.0f), halfWidth(3.0f));
    EXPECT_GT(sheerAt(4.0f), sheerAt(0.0f));
    EXPECT_GT(keelAt(4.0f), keelAt(0.0f));
}

TEST(BoatMeshes, TheStarboardRailHasAGateWhereTheDiverStands) {
    const MeshPtr fittings = buildBoatFittings({});
    int inGate = 0, aftOfGate = 0;
    for (Vec3 p : fittings->positions()) {
        const bool railHeight = p.y > sheerAt(p.z) + 0.05f && p.y < sheerAt(p.z) + kRailHeight + 0.1f;
        // Starboard is +x. Vertices more than 0.2 inboard of the hull's edge are dropped, which
        // also keeps the port rail out of the counts.
        if (p.x < halfWidth(p.z) - 0.2f || !railHeight) continue;
        if (p.z > kGateFrom + 0.1f && p.z < kGateTo - 0.1f) ++inGate;
        if (p.z < kGateFrom - 0.1f) ++aftOfGate;
    }
    EXPECT_EQ(inGate, 0);
    EXPECT_GT(aftOfGate, 0) << "the rail runs on either side of the gate";
    EXPECT_GT(kDiverSpot.z, kGateFrom);
    EXPECT_LT(kDiverSpot.z, kGateTo);
}

TEST(BoatModel, BuildsItsPartsAndADeckToStandOn) {
    Engine::get().reset();
    Engine::get().addSystem(std::make_shared<PhysicsSystem>());
    SceneObject* boat = createObject("Boat");
    boat->setPosition({10, 0.2f, -5});
    boat->addComponent<BoatModel>()->hullColor = Color::hex(0x223344);
    // The hull colour is set before this flush, and the parts are looked up only after it.
    World::get().flushCreated();
    ASSERT_TRUE(boat->find("Hull"));
    ASSERT_TRUE(boat->find("Fittings"));
    auto* hull = boat->find("Hull")->getComponent<MeshRenderer>();
    ASSERT_TRUE(hull && hull->mesh && hull->material);
    EXPECT_EQ(hull->material, boat->find("Fittings")->getComponent<MeshRenderer>()->material) << "one material";
    Engine::get().runFrame(0.02f);

    // Straight down onto the spot where the diver waits: the deck, at deck height.
    const Vec3 spot = boat->localToWorldPoint(kDiverSpot);
    auto hit = Physics::raycast(spot + Vec3{0, 3, 0}, Vec3::down(), 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, spot.y, 1e-3f);
    EXPECT_EQ(hit->object->name(), "Deck");
    // The cabin stands in the way of a walk forward along the centre line.
    auto wall = Physics::raycast(boat->localToWorldPoint({0, 1.5f, -3.0f}), Vec3::forward(), 10.0f);
    // World forward is also the boat's forward, because the boat was moved but not turned. The ray
    // starts at (10, 1.7, -8).
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->object->name(), "Cabin");
    // A failed ASSERT returns before this line, so the reset at the top of the test is needed as
    // well.
    Engine::get().reset();
}

}  // namespace
}  // namespace dive::test

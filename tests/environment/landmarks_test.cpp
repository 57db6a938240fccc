// The wreck and the sunken town as the scene builds them: pieces resting on the seabed, shared meshes, colliders
// where the fish's probes and the seabed rays find them, the holds open to a diver, the same layout for a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/landmarks/town_meshes.hpp"
#include "content/landmarks/wreck_meshes.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "environment/corals.hpp"
#include "environment/sunken_town.hpp"
#include "environment/wreck.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"
#include "support/game_harness.hpp"

namespace dive {
namespace {

constexpr float kGround = -42.0f;

class Landmarks : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        // A flat sand floor, so heights in the tests are exact.
        SceneObject* s = createObject("Seabed");
        s->setActive(false);
        auto* t = s->addComponent<SeabedTerrain>();
        t->size = 240.0f;
        t->resolution = 61;
        t->depth = kGround;
        t->hills = 0.0f;
        t->roughness = 0.0f;
        t->shelfRise = 0.0f;
        t->rocks = 0;
        t->apron = 0.0f;
        s->setActive(true);
    }
    void TearDown() override { Engine::get().reset(); }

    template <class T, class Setup>
    static SceneObject* build(const char* name, Vec3 at, float heading, Setup setup) {
        SceneObject* o = createObject(name);
        o->setActive(false);  // built when it becomes active, with its fields set by then, as a scene file does
        o->setPositionAndRotation(at, Quat::euler(0.0f, heading, 0.0f));
        setup(*o->addComponent<T>());
        o->setActive(true);
        Physics::syncTransforms();
        return o;
    }
    static float downHit(Vec3 from, int mask = kDefaultRaycastLayers) {
        auto hit = Physics::raycast(from, Vec3::down(), 100.0f, mask, QueryTriggers::Ignore);
        return hit ? hit->point.y : -1000.0f;
    }
};

TEST_F(Landmarks, TheWreckLiesOnTheSandWithOpenHoldsAndSolidSides) {
    SceneObject* root = build<Wreck>("Wreck", {10, kGround, 5}, 30.0f, [](Wreck& w) {
        w.bowList = 0.0f;
        w.sternList = 0.0f;
        w.bowYaw = 0.0f;
    });
    SceneObject* bow = root->find("Bow");
    SceneObject* stern = root->find("Stern");
    ASSERT_NE(bow, nullptr);
    ASSERT_NE(stern, nullptr);
    ASSERT_NE(root->find("Mast"), nullptr);
    EXPECT_NE(root->getComponent<RenderGroup>(), nullptr) << "culled as one";
    // The keel is in the sand, sunk by the set amount, not floating over it.
    EXPECT_NEAR(bow->getComponent<MeshRenderer>()->worldBounds().min().y, kGround - 1.0f, 0.1f);
    EXPECT_NEAR(stern->position().y, kGround - 1.0f, 0.05f);

    // Down through the middle of the second hold's hatch: the hold's floor, metres under the deck beside it.
    const float hatchZ = 10.25f - wreck::kBowMiddle;
    const float inHold = downHit(bow->localToWorldPoint({1.5f, 20, hatchZ}));
    const float onDeck = downHit(bow->localToWorldPoint({4.4f, 20, hatchZ}));
    EXPECT_NEAR(onDeck, kGround - 1.0f + wreck::kHullDepth, 0.8f);
    EXPECT_LT(inHold, onDeck - 4.0f);
    EXPECT_GT(inHold, kGround - 1.0f) << "the hold has a floor";

    // A fish's probe from either side, on the fish's layer mask, meets the plating; so does one from inside a hold.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 from = bow->localToWorldPoint({side * 12.0f, 3.5f, 0});
        const Vec3 dir = bow->localToWorldDirection({-side, 0, 0});
        auto hit = Physics::raycast(from, dir, 20.0f, 1, QueryTriggers::Ignore);
        ASSERT_TRUE(hit) << "side " << side;
        EXPECT_GT(hit->distance, 12.0f - wreck::kHalfBeam - 0.3f);
        EXPECT_LT(hit->distance, 12.0f - 3.0f);
        EXPECT_EQ(hit->object.get(), bow);
    }
    auto inside = Physics::raycast(bow->localToWorldPoint({0, 3.5f, hatchZ}), bow->localToWorldDirection({1, 0, 0}), 20.0f, 1,
                                   QueryTriggers::Ignore);
    ASSERT_TRUE(inside);
    EXPECT_LT(inside->distance, wreck::kHalfBeam);

    // A second wreck draws with the same meshes and material: one instanced draw per piece.
    SceneObject* other = build<Wreck>("Other", {-60, kGround, -40}, 0.0f, [](Wreck&) {});
    const MeshRenderer* a = bow->getComponent<MeshRenderer>();
    const MeshRenderer* b = other->find("Bow")->getComponent<MeshRenderer>();
    EXPECT_EQ(a->mesh, b->mesh);
    EXPECT_EQ(a->material, b->material);
    ASSERT_EQ(a->lods.size(), 1u);
}

struct TownCensus {
    std::map<std::string, int> count;
    std::vector<Vec3> positions;
};

TownCensus census(SceneObject& root) {
    TownCensus c;
    for (SceneObject* quarter : root.children())
        for (SceneObject* p : quarter->children()) {
            ++c.count[p->name()];
            c.positions.push_back(p->position());
        }
    return c;
}

TEST_F(Landmarks, TheTownStandsOnItsStreetsWithEveryRuinSolid) {
    SceneObject* root = build<SunkenTown>("Town", {0, kGround, 20}, 15.0f, [](SunkenTown& t) { t.bottles = 30; });
    const TownCensus c = census(*root);
    EXPECT_EQ(c.count.at("Bottle"), 30);
    EXPECT_EQ(c.count.at("TowerShaft"), 1);
    EXPECT_EQ(c.count.at("TowerTop"), 1);
    EXPECT_EQ(c.count.at("Cannon"), 5);
    EXPECT_GT(c.count.at("Street"), 20);
    EXPECT_GT(c.count.at("Wall") + c.count.at("WallDoor") + c.count.at("WallLow") + c.count.at("WallStub"), 60);
    EXPECT_GT(c.count.at("ColumnDrum"), 6);

    int raised = 0;
    for (SceneObject* quarter : root->children()) {
        EXPECT_NE(quarter->getComponent<RenderGroup>(), nullptr) << quarter->name();
        for (SceneObject* p : quarter->children()) {
            SCOPED_TRACE(p->name());
            const MeshRenderer* r = p->getComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            const Bounds wb = r->worldBounds();
            // Nothing floats and nothing is buried out of sight; one gun still lies on its carriage.
            raised += wb.min().y > kGround + 0.15f;
            EXPECT_GT(wb.max().y, kGround - 0.05f);
            const bool small = p->name() == "Bottle";
            const Collider* col = p->getComponent<Collider>();
            if (!small && p->name() != "Cannon") {
                ASSERT_NE(col, nullptr);
                EXPECT_EQ(p->layer(), root->layer());
            }
        }
    }
    EXPECT_EQ(raised, 1);
    // A street tile lies flush with the sand; the seabed rays land on it, not under it.
    SceneObject* tile = root->find("Streets")->children().front();
    EXPECT_NEAR(downHit(tile->position() + Vec3{0, 10, 0}), kGround + 0.03f, 0.1f);
}

TEST_F(Landmarks, TheSameSeedBuildsTheSameTownAndAnotherSeedAnother) {
    auto layout = [&](int seed) {
        TearDown();
        SetUp();  // a fresh scene each time
        SceneObject* root = build<SunkenTown>("Town", {0, kGround, 0}, 0.0f, [&](SunkenTown& t) { t.seed = seed; });
        return census(*root);
    };
    const TownCensus a = layout(3), again = layout(3), other = layout(4);
    EXPECT_EQ(a.count, again.count);
    ASSERT_EQ(a.positions.size(), again.positions.size());
    for (size_t i = 0; i < a.positions.size(); ++i) EXPECT_EQ(a.positions[i], again.positions[i]);
    EXPECT_NE(a.positions, other.positions);
}

// The coral field round a wreck: with a clearance, nothing grows on the hull or in its holds and no chest lies
// there; without one, the seabed rays land on the deck and plant corals on it.
int OnTheWreck(bool clearance) {
    test::GameHarness game;
    const std::string scene = std::string(R"({ "objects": [
      { "name": "Boat" },
      { "name": "Seabed", "components": [{ "type": "SeabedTerrain", "fields": { "size": 240, "resolution": 61,
        "depth": -42, "hills": 0, "roughness": 0, "shelfRise": 0, "rocks": 0, "apron": 0 } }] },
      { "name": "Wreck", "position": [0, -42, 30], "components": [{ "type": "Wreck" }] },
      { "name": "Reef", "components": [{ "type": "Corals", "fields": { "boat": "Boat", "corals": ["starfish"],
        "chest": "chest", "avoid": ["Wreck"], "maxCount": 3000, "avoidClearance": )") +
                              (clearance ? "1.5" : "0") + R"( } }] } ] })";
    SceneLoader::loadSceneFromText(scene, "wreck_reef.json", "wreck_reef");
    const Corals* field = findObject("Reef")->getComponent<Corals>();
    const SceneObject* wreck = findObject("Wreck");
    int on = 0, planted = 0;
    auto onWreck = [&](Vec3 p) {
        auto hit = Physics::raycast({p.x, -5.0f, p.z}, Vec3::down(), 100.0f, kDefaultRaycastLayers, QueryTriggers::Ignore);
        return hit && hit->object.get() && hit->object->isChildOf(wreck);
    };
    for (const CoralCluster& c : field->clusters)
        for (const Coral& k : c.corals) {
            ++planted;
            on += onWreck(k.p);
        }
    for (const auto& o : World::get().objects())
        if (!o->destroyPending() && o->name() == "Chest(Clone)") on += onWreck(o->position());
    EXPECT_GT(planted, 2000);
    return on;
}

TEST(LandmarkClearance, CoralsAndChestsKeepOffTheWreck) {
    EXPECT_GT(OnTheWreck(false), 5) << "the fixture shows the fault";
    EXPECT_EQ(OnTheWreck(true), 0);
}

}  // namespace
}  // namespace dive

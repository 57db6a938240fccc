// Ray, ray-all and sphere casts: layers, ordering, triggers, shapes, and casts that start inside colliders.
#include <cmath>

#include "physics_fixture.hpp"

namespace dive::test {
namespace {

using Queries = PhysicsTest;

TEST_F(Queries, RayReportsPointNormalDistanceAndWho) {
    SceneObject* box = MakeBox("Rock", {0, 0, 10}, {2, 2, 2});
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 5});  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_TRUE(Near(hit->point, {0, 0, 9}, 1e-3f));
    EXPECT_TRUE(Near(hit->normal, {0, 0, -1}, 1e-3f));
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
    EXPECT_EQ(hit->collider.get(), box->getComponent<BoxCollider>());
    EXPECT_EQ(hit->object.get(), box);
    EXPECT_FALSE(hit->body);
    EXPECT_EQ(hit->triangleIndex, -1);

    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 8.9f));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 9.1f));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(Queries, LayerMasksChooseWhatARaySees) {
    MakeBox("OnDefault", {0, 0, 2}, {1, 1, 0.2f}, 0);
    MakeBox("OnOne", {0, 0, 4}, {1, 1, 0.2f}, 1);
    MakeBox("OnIgnoreRays", {0, 0, 6}, {1, 1, 0.2f}, kIgnoreRaysLayer);
    MakeBox("OnThree", {0, 0, 8}, {1, 1, 0.2f}, 3);
    MakeBox("OnTen", {0, 0, 10}, {1, 1, 0.2f}, 10);
    struct Case {
        int mask;
        const char* first;  // nullptr: nothing
    };
    const Case cases[] = {
        {kAllLayers, "OnDefault"},
        {~layerBit(0), "OnOne"},
        {-11, "OnDefault"},  // every layer but 1 and 3, as the coral field asks
        {~(layerBit(0) | layerBit(1)), "OnIgnoreRays"},
        {layerBit(3) | layerBit(10), "OnThree"},
        {layerBit(10), "OnTen"},
        {layerBit(kIgnoreRaysLayer), "OnIgnoreRays"},
        {layerBit(20), nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, c.mask);
        if (!c.first) {
            EXPECT_FALSE(hit) << "mask " << c.mask;
            continue;
        }
        ASSERT_TRUE(hit) << "mask " << c.mask;
        EXPECT_EQ(hit->object->name(), c.first) << "mask " << c.mask;
    }
    std::vector<std::string> coral;
    for (auto& h : Physics::raycastAll({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, -11))
        coral.push_back(h.object->name());
    EXPECT_EQ(coral, (std::vector<std::string>{"OnDefault", "OnIgnoreRays", "OnTen"}));
    // The default mask skips only the ignore-rays layer.
    auto all = Physics::raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 4u);
    for (auto& h : all) EXPECT_NE(h.object->name(), "OnIgnoreRays");
}

TEST_F(Queries, RaycastAllGivesOneHitPerColliderNearestFirst) {
    MakeBox("Far", {0, 0, 8}, {1, 1, 1});
    MakeBox("Near", {0, 0, 2}, {1, 1, 1});
    MakeBox("Middle", {0, 0, 5}, {1, 1, 1});
    MakeWater({0, 0, 11}, {2, 2, 2});
    MakeBox("Beside", {3, 0, 5}, {1, 1, 1});
    // The terrain is crossed by the sloping ray once; only its nearest triangle counts.
    MakeTerrain(30.0f, 61, [](float, float z) { return -2.0f + 0.1f * z; });

    auto hits = Physics::raycastAll({0, 0, 0}, {0, -0.05f, 1});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.object->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far", "Water", "Terrain"}));
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_GE(hits.back().triangleIndex, 0);

    auto solid =
        Physics::raycastAll({0, 0, 0}, {0, -0.05f, 1}, Physics::kInfinity, kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(solid.size(), 4u);
    for (auto& h : solid) EXPECT_FALSE(h.collider->isTrigger());
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 5.0f).size(), 2u);
}

TEST_F(Queries, TriggersAreHitUnlessAskedNotTo) {
    MakeWater({0, -5, 0}, {20, 10, 20});
    MakeSeabed(-10.0f);
    auto wet = Physics::raycast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(wet);
    EXPECT_TRUE(wet->collider->compareTag("Water"));
    EXPECT_NEAR(wet->distance, 5.0f, 1e-3f);
    auto dry = Physics::raycast({0, 5, 0}, {0, -1, 0}, Physics::kInfinity, kDefaultRaycastLayers,
                                QueryTriggers::Ignore);
    ASSERT_TRUE(dry);
    EXPECT_EQ(dry->object->name(), "Seabed");
    EXPECT_NEAR(dry->distance, 15.0f, 1e-3f);
}

TEST_F(Queries, HeightfieldHitsFollowTheGridAndAreOneSided) {
    // A slope of height 0.5 x over a 400 x 400 seabed, sampled every 4 units.
    MakeTerrain(200.0f, 101, [](float x, float) { return -40.0f + 0.5f * x; });
    for (Vec3 p : {Vec3{10, -5, 10}, Vec3{-123.4f, -5, 77.7f}, Vec3{199, 90, -199}}) {
        auto hit = Physics::raycast(p, {0, -1, 0});
        ASSERT_TRUE(hit) << p.x;
        EXPECT_NEAR(hit->point.y, -40.0f + 0.5f * p.x, 1e-3f) << p.x;
        EXPECT_TRUE(Near(hit->normal, Vec3{-0.5f, 1, 0}.normalized(), 1e-4f));
        EXPECT_EQ(hit->object->name(), "Terrain");
    }
    // From below, and beside the grid, there is nothing to hit.
    EXPECT_FALSE(Physics::raycast({0, -100, 0}, {0, 1, 0}));
    EXPECT_FALSE(Physics::raycast({250, 100, 0}, {0, -1, 0}));
}

TEST_F(Queries, TerrainCellsSplitLikeTheSeabedMesh) {
    // Each cell is cut along its diagonal from (x, z) to (x + 1, z + 1), as the rendered seabed is, so corals
    // planted at ray hits sit on the drawn surface.
    SceneObject* o = createObject("Cell");
    auto* t = o->addComponent<TerrainCollider>();
    t->setHeights(2, 2, {0, 0, 0, 1});  // only the (x 1, z 1) corner is raised
    t->setSize(1, 1);
    auto centre = Physics::raycast({0.5f, 5, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->point.y, 0.5f, 1e-4f);
    auto nearCorner = Physics::raycast({0.75f, 5, 0.25f}, {0, -1, 0});
    ASSERT_TRUE(nearCorner);
    EXPECT_NEAR(nearCorner->point.y, 0.25f, 1e-4f);  // triangle (0,0) (1,1) (1,0): height = z
}

TEST_F(Queries, MeshesAreHitOnTheirFrontOnly) {
    MakeMeshFloor(10.0f, 1.0f);
    auto down = Physics::raycast({2, 5, 3}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->point.y, 1.0f, 1e-4f);
    EXPECT_TRUE(Near(down->normal, {0, 1, 0}, 1e-4f));
    EXPECT_TRUE(down->triangleIndex == 0 || down->triangleIndex == 1);
    EXPECT_FALSE(Physics::raycast({2, -5, 3}, {0, 1, 0}));
}

TEST_F(Queries, ShapesAreWhereTheirCentreAndScaleSay) {
    SceneObject* a = createObject("Ball");
    a->setPosition({0, 0, 10});
    a->setLocalScale({2, 2, 2});
    auto* sphere = a->addComponent<SphereCollider>();
    sphere->setRadius(0.5f);
    sphere->setCenter({0, 0, -1});  // local, so -2 after scaling
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.0f, 1e-3f);  // centre at z 8, radius 1

    SceneObject* b = createObject("Log");
    b->setPosition({20, 0, 0});
    auto* capsule = b->addComponent<CapsuleCollider>();
    capsule->setDirection(CapsuleCollider::Direction::X);
    capsule->setHeight(4.0f);
    capsule->setRadius(0.5f);
    auto side = Physics::raycast({10, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->point.x, 18.0f, 1e-3f);
    auto top = Physics::raycast({21.4f, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->point.y, 0.5f, 1e-3f);
}

TEST_F(Queries, CastsStartingInsideAColliderDoNotSeeIt) {
    // The swimmer's ground probe starts 0.1 above its feet, inside its own capsule.
    MakeSeabed(0.0f);
    SceneObject* diver = MakeDiver({0, 0.05f, 0});
    auto ground = Physics::raycastAll(diver->position() + Vec3{0, 0.1f, 0}, {0, -1, 0}, 0.2f);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0].object->name(), "Seabed");
    EXPECT_NEAR(ground[0].distance, 0.15f, 1e-3f);

    // And its headroom check, a sphere going up from inside the capsule, sees only the ceiling.
    EXPECT_FALSE(Physics::sphereCast({0, 0.25f, 0}, 0.2f, {0, 1, 0}, 1.6f));
    MakeBox("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});
    auto head = Physics::sphereCast({0, 0.25f, 0}, 0.2f, {0, 1, 0}, 3.0f);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->object->name(), "Ceiling");
    EXPECT_NEAR(head->distance, 2.4f - 0.25f - 0.2f, 2e-3f);
}

TEST_F(Queries, SphereCastHitsWhereAThinRayMisses) {
    MakeBox("Pole", {0.4f, 0, 5}, {0.2f, 10, 0.2f});  // x 0.3 .. 0.5, z 4.9 .. 5.1
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}));
    auto hit = Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Pole");
    // First touch when the centre is 0.5 from the pole's near edge: dz = sqrt(0.25 - 0.09) = 0.4. Bullet
    // rounds box edges by a few millimetres, so the touch comes a little later.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-2f);
    EXPECT_TRUE(Near(hit->point, {0.3f, hit->point.y, 4.9f}, 1e-2f));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 4.4f));
    // Sphere casts see terrain too.
    MakeTerrain(50.0f, 26, [](float, float) { return -3.0f; });
    auto down = Physics::sphereCast({10, 0, 10}, 0.5f, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->distance, 2.5f, 2e-3f);
}

TEST_F(Queries, BadQueriesAreRefusedWithAReason) {
    MakeBox("Rock", {0, 0, 5}, {1, 1, 1});
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, -1.0f, {0, 0, 1}));
    EXPECT_TRUE(logged("radius"));
    EXPECT_FALSE(Physics::raycast({NAN, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(logged("Raycast"));
    // A zero radius is a plain ray.
    EXPECT_TRUE(Physics::sphereCast({0, 0, 0}, 0.0f, {0, 0, 1}));
}

TEST_F(Queries, ChildCollidersOfABodyKeepTheirOwnLayers) {
    SceneObject* boat = createObject("Boat");
    boat->addComponent<PhysicsBody>()->setKinematic(true);
    SceneObject* hull = MakeBox("Hull", {0, 0, 5}, {2, 2, 2}, 0);
    SceneObject* mast = MakeBox("Mast", {0, 0, 10}, {1, 1, 1}, 7);
    hull->setParent(boat);
    mast->setParent(boat);
    auto hull1 = Physics::raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hull1);
    EXPECT_EQ(hull1->object->name(), "Hull");
    EXPECT_EQ(hull1->body.get(), boat->getComponent<PhysicsBody>());
    auto mastOnly = Physics::raycast({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, layerBit(7));
    ASSERT_TRUE(mastOnly);
    EXPECT_EQ(mastOnly->object->name(), "Mast");
    EXPECT_NEAR(mastOnly->distance, 9.5f, 1e-3f);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
}

// A region's rays hit exactly what the world's rays hit: terrain, boxes, a sphere, a mesh, a trigger and a box on
// another layer round a school's box, rays from inside it in every direction, some leaving the box (the world
// answers those); a collider switched off after the region was made is gone for it at once, as for raycast().
TEST_F(Queries, RaycastRegionHitsWhatTheWorldHits) {
    MakeTerrain(40.0f, 41, [](float x, float z) { return -10.0f + 2.0f * std::sin(x * 0.3f) * std::cos(z * 0.2f); });
    MakeBox("Wall", {3, -6, 2}, {6, 4, 0.5f});
    MakeBox("Other", {-2, -6, -3}, {2, 2, 2}, 1);
    MakeWater({0, -5, 0}, {30, 10, 30});
    MakeMeshFloor(2.0f, -8.0f)->setPosition({-4, 0, 4});
    SceneObject* ball = createObject("Ball");
    ball->setPosition({0, -7, -4});
    ball->addComponent<SphereCollider>()->setRadius(1.0f);
    SceneObject* far = MakeBox("FarRock", {30, -8, 30}, {3, 3, 3});
    Step();
    const int mask = layerBit(0);
    const Physics::RaycastRegion region({-8, -12, -8}, {8, -2, 8}, mask, QueryTriggers::Ignore);
    EXPECT_GE(region.candidates(), 4u);  // terrain, wall, mesh, ball (the water and the far rock are not)
    EXPECT_LE(region.candidates(), 5u);
    auto same = [&](Vec3 o, Vec3 d, float len) {
        auto want = Physics::raycast(o, d, len, mask, QueryTriggers::Ignore);
        auto got = region.raycast(o, d, len);
        ASSERT_EQ(bool(want), bool(got)) << o.x << "," << o.y << "," << o.z << " dir " << d.x << "," << d.y << "," << d.z;
        if (!want) return;
        EXPECT_EQ(got->object.get(), want->object.get());
        EXPECT_EQ(got->point, want->point);
        EXPECT_EQ(got->normal, want->normal);
        EXPECT_EQ(got->distance, want->distance);
    };
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // A fixed spread of starts through the box and directions all round.
        const float a = static_cast<float>(i) * 2.39996f, b = static_cast<float>(i) * 0.61803f;
        const Vec3 o{5.0f * std::sin(a * 1.7f), -7.0f + 3.0f * std::sin(b * 3.1f), 5.0f * std::cos(a * 1.3f)};
        const Vec3 d{std::cos(a), std::sin(b * 5.0f) * 1.2f, std::sin(a)};
        same(o, d, 3.0f);
        same(o, d, 9.0f);  // leaves the box now and then
        if (Physics::raycast(o, d, 3.0f, mask, QueryTriggers::Ignore)) ++hits;
    }
    EXPECT_GT(hits, 40);  // the cases meet the colliders, not only open water

    ASSERT_TRUE(region.raycast({0, -7, -1}, {0, 0, -1}, 3.0f));  // the ball
    ball->getComponent<SphereCollider>()->setEnabled(false);
    EXPECT_FALSE(region.raycast({0, -7, -1}, {0, 0, -1}, 3.0f));
    same({0, -7, -1}, {0, 0, -1}, 3.0f);
    // Outside the box the world answers: the far rock is no candidate, yet found.
    auto rock = region.raycast({30, -8, 25}, {0, 0, 1}, 5.0f);
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->object.get(), far);
}

// The box a collider fills as queries see it: where it stands, one for a whole body, none while out of the world.
TEST_F(Queries, CollidersReportTheirWorldBox) {
    SceneObject* rock = MakeBox("Rock", {4, 1, -2}, {2, 4, 6});
    auto box = rock->getComponent<BoxCollider>()->worldBox();
    ASSERT_TRUE(box);
    // Bullet's boxes carry its collision margin (a few centimetres) round the shape.
    EXPECT_TRUE(Near(box->min, {3, -1, -5}, 0.1f));
    EXPECT_TRUE(Near(box->max, {5, 3, 1}, 0.1f));
    EXPECT_LE(box->min.x, 3.0f) << "never smaller than the shape";
    EXPECT_GE(box->max.z, 1.0f);

    SceneObject* diver = MakeDiver({10, 0, 0});
    auto body = diver->getComponent<CapsuleCollider>()->worldBox();
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->min.y, 0.0f, 0.1f);
    EXPECT_NEAR(body->max.y, 1.8f, 0.1f);
    EXPECT_NEAR(body->min.x, 9.6f, 0.1f);

    rock->setActive(false);
    EXPECT_FALSE(rock->getComponent<BoxCollider>()->worldBox()) << "switched off with its object";
}

}  // namespace
}  // namespace dive::test

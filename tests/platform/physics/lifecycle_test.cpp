// Colliders and bodies coming and going: scene loads and unloads, changes made during passes, bad
// descriptions.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

using Lifecycle = PhysicsTest;

TEST_F(Lifecycle, ASceneBeingCreatedCanAlreadyBeQueried) {
    // The coral field samples the seabed from its created(), which may run before the seabed's own.
    World::get().beginBatch();
    MakeTerrain(50.0f, 11, [](float, float) { return -35.0f; });
    // The mask -11 has every bit set except 1 and 3, so the terrain on layer 0 is still hit. The
    // ray is cast while the batch is open, which is the moment under test.
    auto hit = Physics::raycast({3, -5, 4}, {0, -1, 0}, Physics::kInfinity, -11);
    // The batch is closed before the result is checked: ASSERT_TRUE returns from the test on
    // failure and would otherwise leave it open.
    World::get().endBatch();
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, -35.0f, 1e-3f);
    Step(1);
    EXPECT_TRUE(Physics::raycast({3, -5, 4}, {0, -1, 0}));
}

// Each step it drops a new ball and removes the oldest.
class Spawner final : public Component {
public:
    std::vector<Ref<SceneObject>> balls;
    int spawned = 0;
    void physicsStep() override {
        SceneObject* b = createObject("Ball" + std::to_string(spawned++));
        // The name took the old count and this line sees the new one, so Ball0 starts at x = 1.
        // Neighbours are 1 m apart with a radius of 0.3, and a column comes round again only after
        // seven balls, when its last user has been removed.
        b->setPosition({float(spawned % 7), 3, 0});
        b->addComponent<SphereCollider>()->setRadius(0.3f);
        b->addComponent<PhysicsBody>();
        balls.emplace_back(b);
        // Checked after the new ball is added, so the sixth ball pushes out the first and five
        // remain after each later step. The object is destroyed while the list still holds its
        // reference, then the entry is dropped.
        if (balls.size() > 5) {
            destroy(balls.front().get());
            balls.erase(balls.begin());
        }
        // Queries in the middle of all this see a consistent world.
        Physics::raycastAll({0, 10, 0}, {0, -1, 0});
    }
};

TEST_F(Lifecycle, BodiesAndCollidersMadeAndRemovedDuringPhysicsSteps) {
    MakeSeabed(0.0f);
    MakeWater({0, 1, 0}, {50, 2, 50});
    auto* spawner = createObject("Spawner")->addComponent<Spawner>();
    Step(100);
    // Each frame is one fixed step, so 100 frames must give exactly 100 calls.
    EXPECT_EQ(spawner->spawned, 100);
    EXPECT_EQ(spawner->balls.size(), 5u);
    // The last balls are falling or resting on the seabed, never below it.
    for (auto& b : spawner->balls) EXPECT_GT(b->position().y, 0.2f);
    // The fixture collects every log message above the plain level, so a warning about a body made
    // or removed in mid-step fails here.
    EXPECT_TRUE(problems.empty());
}

TEST_F(Lifecycle, UnloadingASceneLeavesOnlyTheSurvivors) {
    MakeSeabed(0.0f);
    MakeWater({0, -5, 0}, {20, 10, 20});
    MakeDiver({0, 5, 0});
    SceneObject* keeper = MakeBox("Keeper", {100, 0, 0}, {1, 1, 1});
    // Must come before the unload; it is what sets the box apart from the seabed, water and diver,
    // which go with the scene.
    keepAcrossScenes(keeper);
    Step(5);
    World::get().unloadScene();
    // The test unloads the world directly and then tells the physics system itself. Both calls
    // come before the rays that check what is left.
    Engine::get().system<PhysicsSystem>()->sceneUnloaded();
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}));
    EXPECT_TRUE(Physics::raycast({100, 10, 0}, {0, -1, 0}));
    // The next scene works from a clean slate.
    SceneObject* diver = MakeDiver({0, 5, 0});
    MakeSeabed(0.0f);
    // The 5 m fall takes about 51 steps, so the rest of the 100 are there for the diver to settle.
    Step(100);
    EXPECT_NEAR(diver->position().y, 0.0f, 0.05f);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledCollidersAreNotThere) {
    SceneObject* rock = MakeBox("Rock", {0, 0, 0}, {1, 1, 1});
    rock->setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    rock->setActive(true);
    Step(1);
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    // Switched off: queries stop seeing it at once, before any step.
    rock->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_FALSE(Physics::sphereCast({0, 5, 0}, 0.3f, {0, -1, 0}));
    // Switched on again: back after the next step (or an explicit sync).
    rock->getComponent<BoxCollider>()->setEnabled(true);
    Physics::syncTransforms();
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    rock->setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
    // A body's child collider likewise.
    SceneObject* raft = createObject("Raft");
    raft->setPosition({-10, 0, 0});
    raft->addComponent<PhysicsBody>()->setKinematic(true);
    SceneObject* plank = MakeBox("Plank", {-10, 0, 0}, {1, 1, 1});
    plank->setParent(raft);
    // The raft has no collider of its own, so only the plank can answer this ray, and the miss
    // below shows that a child switched off stops counting for its body.
    EXPECT_TRUE(Physics::raycast({-10, 5, 0}, {0, -1, 0}));
    plank->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast({-10, 5, 0}, {0, -1, 0}));
    // Colliders made on an inactive object join when it first becomes active.
    SceneObject* hidden = createObject("Hidden");
    hidden->setActive(false);
    hidden->setPosition({10, 0, 0});
    hidden->addComponent<SphereCollider>();
    Step(1);
    EXPECT_FALSE(Physics::raycast({10, 5, 0}, {0, -1, 0}));
    hidden->setActive(true);
    // No step or sync comes between activation and this ray, so the collider has to be found at
    // once.
    EXPECT_TRUE(Physics::raycast({10, 5, 0}, {0, -1, 0}));
}

TEST_F(Lifecycle, AddingAndRemovingABodyTurnsCollidersDynamicAndStaticAgain) {
    SceneObject* crate = MakeBox("Crate", {0, 10, 0}, {1, 1, 1});
    Step(5);
    EXPECT_EQ(crate->position().y, 10.0f);
    auto* body = crate->addComponent<PhysicsBody>();
    EXPECT_EQ(crate->getComponent<BoxCollider>()->attachedBody(), body);
    Step(5);
    EXPECT_LT(crate->position().y, 10.0f);
    // Removes only the component; the crate and its collider stay. The pointer must not be used
    // after this, so the checks below go through the crate.
    destroy(body);
    float y = crate->position().y;
    Step(5);
    EXPECT_EQ(crate->position().y, y);
    EXPECT_EQ(crate->getComponent<BoxCollider>()->attachedBody(), nullptr);
    auto hit = Physics::raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    // Five steps drop the crate by about 0.059 m, so the top is near 10.441. A collider put back
    // at the starting height would give 10.5 and fail.
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);
}

// Reads its body on the way out, as game code does in destroyed().
class LastLook final : public Component {
public:
    Ref<PhysicsBody> body;
    Vec3 seen{-1, -1, -1};
    Vec3* out = nullptr;
    void destroyed() override {
        // Multiplying by zero leaves the velocity unchanged while still calling position(), so
        // both getters run during destruction. If the reference gave null, the caller's value
        // would stay as it was and the test would fail.
        if (PhysicsBody* b = body.get()) *out = b->velocity() + b->position() * 0.0f;
        Physics::raycast({0, 10, 0}, {0, -1, 0});
    }
};

TEST_F(Lifecycle, AskingABodyOnItsWayOutDoesNotBringItBack) {
    SceneObject* o = createObject("Crate");
    auto* look = o->addComponent<LastLook>();  // destroyed after the body (reverse order)
    o->addComponent<BoxCollider>();
    auto* body = o->addComponent<PhysicsBody>();
    body->setUseGravity(false);
    body->setVelocity({0, 0, 3});
    look->body = body;
    Vec3 seen;
    // The component writes through this pointer while destroy(o) runs, so the local has to outlive
    // that call.
    look->out = &seen;
    Step(2);
    destroy(o);
    EXPECT_TRUE(Near(seen, {0, 0, 3}, 1e-5f));
    // Two steps at 3 m/s moved the crate to z = 0.12, so the ray is aimed at its last place.
    EXPECT_FALSE(Physics::raycast({0, 10, 0.12f}, {0, -1, 0}));
    Step(1);
}

TEST_F(Lifecycle, ABodyWithoutCollidersStillMoves) {
    SceneObject* o = createObject("Marker");
    o->setPosition({0, 10, 0});
    auto* body = o->addComponent<PhysicsBody>();
    body->applyTorque({0, 1, 0}, Push::Kick);
    Step(10);
    // The 55 is 10 * 11 / 2, the sum of the step numbers, which gives a drop of about 0.216 m.
    EXPECT_NEAR(o->position().y, 10.0f - kG * kDt * kDt * 55.0f, 1e-4f);
    // There is no shape to derive an inertia from, so any spin shows that the body still has one
    // that a torque can act on.
    EXPECT_GT(body->angularVelocity().y, 0.0f);
    EXPECT_FALSE(Physics::raycast({0, 20, 0}, {0, -1, 0}));
}

TEST_F(Lifecycle, LayersThatIgnoreEachOtherPassThrough) {
    SceneObject* ground = MakeSeabed(0.0f);
    ground->setLayer(9);
    SceneObject* fish = createObject("Fish");
    fish->setLayer(10);
    fish->setPosition({0, 2, 0});
    fish->addComponent<SphereCollider>();
    fish->addComponent<PhysicsBody>();
    SceneObject* stone = createObject("Stone");
    stone->setPosition({5, 2, 0});
    stone->addComponent<SphereCollider>();
    stone->addComponent<PhysicsBody>();
    Physics::ignoreLayerCollision(9, 10);
    // Asked with the layers swapped, because ignoring a pair has to hold in both directions.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(10, 9));
    EXPECT_EQ(Physics::layerCollisionMask(9) & layerBit(10), 0);
    Step(100);
    // A free fall of 100 steps covers about 19.8 m, so a fish that passes through the ground is
    // far below -5. The stone, still on the default layer, is the control that shows the ground
    // works.
    EXPECT_LT(fish->position().y, -5.0f);
    EXPECT_NEAR(stone->position().y, 0.5f, 0.05f);
    // Rays still see the ground from the fish's layer: the matrix is for contacts.
    EXPECT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, Physics::kInfinity, layerBit(9)));
    Physics::ignoreLayerCollision(40, 1);
    EXPECT_TRUE(logged("layer 40"));
}

TEST_F(Lifecycle, BadShapesAreReportedByNameAndLeftOut) {
    SceneObject* rock = createObject("Rock");
    auto* mesh = rock->addComponent<MeshCollider>();
    // Three vertices allow indices 0 to 2. The 7 stands at position 2 of the list, which belongs
    // to triangle 0, and the message has to name both.
    mesh->setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 7});
    EXPECT_FALSE(Physics::raycast({0.2f, 5, 0.2f}, {0, -1, 0}));
    EXPECT_TRUE(logged("MeshCollider on 'Rock': index 2 (triangle 0) is 7 but the mesh has 3 vertices"));
    // The same component is given a good mesh, so an earlier rejection must not stick. The ray at
    // (0.2, 0.2) lies inside the triangle, whose winding faces up.
    mesh->setMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(Physics::raycast({0.2f, 5, 0.2f}, {0, -1, 0}));

    SceneObject* seabed = createObject("Seabed");
    auto* terrain = seabed->addComponent<TerrainCollider>();
    terrain->setHeights(3, 3, {0, 0, 0, 0});
    Physics::syncTransforms();
    EXPECT_TRUE(logged("TerrainCollider on 'Seabed': 3 x 3 grid needs 9 heights; it has 4"));

    auto* box = MakeBox("Crate", {20, 0, 0}, {-2, 2, 2})->getComponent<BoxCollider>();
    auto hit = Physics::raycast({25, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(hit);
    // The crate is centred at x = 20 and a width of 2 puts its near face at 21.
    EXPECT_NEAR(hit->point.x, 21.0f, 1e-3f);
    EXPECT_TRUE(logged("BoxCollider on 'Crate': size.x -2 is negative; using 2"));
    // Only the shape uses the corrected size; the field keeps the value it was given.
    EXPECT_EQ(box->size().x, -2.0f);

    auto* body = box->object().addComponent<PhysicsBody>();
    body->setMass(-3.0f);
    EXPECT_TRUE(logged("PhysicsBody on 'Crate': mass must be a finite number above 0; got -3"));
    // The rejected value is not stored, and the mass stays at 1.
    EXPECT_EQ(body->mass(), 1.0f);
}

TEST_F(Lifecycle, ComponentsAreRegisteredForSceneFiles) {
    for (const char* name : {"PhysicsBody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                             "TerrainCollider", "MeshCollider"}) {
        const ComponentType* type = ComponentRegistry::find(name);
        ASSERT_NE(type, nullptr) << name;
        // The scene loader builds them by name and fills their fields through visit().
        SceneObject* o = createObject(std::string("Made") + name);
        Component* c = o->addComponentByType(*type);
        // Records only float, bool and Vec3 fields, so each component type has to offer at least
        // one of these to pass.
        struct Names final : NullFields {
            std::vector<std::string> seen;
            void field(const char* n, float&) override { seen.emplace_back(n); }
            void field(const char* n, bool&) override { seen.emplace_back(n); }
            void field(const char* n, Vec3&) override { seen.emplace_back(n); }
        } names;
        c->visit(names);
        EXPECT_FALSE(names.seen.empty()) << name;
    }
    // visit() hands out references, so a visitor can write fields as well as read them, which is
    // how a loader fills them in. Enumerations arrive as an int, here 0 for X.
    struct SetCapsule final : NullFields {
        void field(const char* n, float& v) override {
            if (std::string_view(n) == "height") v = 4.0f;
        }
        void enumeration(const char* n, int& v, std::span<const char* const>) override {
            if (std::string_view(n) == "direction") v = 0;
        }
    } set;
    SceneObject* o = createObject("FromFile");
    auto* capsule = o->addComponent<CapsuleCollider>();
    capsule->visit(set);
    EXPECT_EQ(capsule->height(), 4.0f);
    EXPECT_EQ(capsule->direction(), CapsuleCollider::Direction::X);
    auto hit = Physics::raycast({5, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(hit);
    // The height counts the round ends, so 4 m along x puts the tip at x = 2 whatever the radius.
    // The objects made in the loop also sit at the origin, and the tip has to be what the ray
    // meets first.
    EXPECT_NEAR(hit->point.x, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace dive::test

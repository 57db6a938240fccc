// One physics step of a dive scene: the seabed heightfield (161 x 161 over 400 x 400), 60 rock meshes, a
// water volume, ten chests with pick-up triggers on kinematic bodies, the diver's capsule body, a few loose
// crates, and the corals, with colliders here (the worst case: the fish obstacle probe may be set to see
// them). Time: main-thread time of the physics system's fixed step, triggers included. Argument: number of
// coral colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/math/random.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/terrain_collider.hpp"
#include "platform/scene/world.hpp"

namespace dive {
namespace {

constexpr float kSize = 400.0f;

float SeabedHeight(float x, float z) {
    return -34.0f + 6.0f * std::sin(x * 0.031f) * std::cos(z * 0.027f) +
           2.5f * std::sin(x * 0.13f + z * 0.11f);
}

void BuildDive(int corals) {
    World::get().clear();
    Rng rng(11);
    auto* terrain = CreateObject("Seabed")->addComponent<TerrainCollider>();
    const int n = 161;
    std::vector<float> h(static_cast<size_t>(n * n));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            h[static_cast<size_t>(z * n + x)] = SeabedHeight(-kSize / 2 + x * 2.5f, -kSize / 2 + z * 2.5f);
    terrain->setHeights(n, n, std::move(h));
    terrain->setSize(kSize, kSize);
    terrain->setOrigin({-kSize / 2, 0, -kSize / 2});

    std::vector<Vec3> v{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.2f, 0}};
    std::vector<int> idx{0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 60; ++i) {
        SceneObject* rock = CreateObject("Rock");
        float x = rng.range(-180.0f, 180.0f), z = rng.range(-180.0f, 180.0f);
        rock->setPosition({x, SeabedHeight(x, z), z});
        rock->addComponent<MeshCollider>()->setMesh(v, idx);
    }
    SceneObject* water = CreateObject("Water");
    water->setTag("Water");
    water->setLayer(4);
    water->setPosition({0, -60, 0});
    auto* wb = water->addComponent<BoxCollider>();
    wb->setSize({kSize, 120, kSize});
    wb->setTrigger(true);

    SceneObject* coralRoot = CreateObject("Corals");
    for (int i = 0; i < corals; ++i) {
        SceneObject* c = CreateObject("Coral", coralRoot);
        float x = rng.range(-190.0f, 190.0f), z = rng.range(-190.0f, 190.0f);
        c->setPosition({x, SeabedHeight(x, z) + 0.5f, z});
        c->setLayer(9);
        c->addComponent<BoxCollider>()->setSize({0.8f, 1.0f, 0.8f});
    }
    for (int i = 0; i < 10; ++i) {
        SceneObject* chest = CreateObject("Chest");
        float x = rng.range(-100.0f, 100.0f), z = rng.range(-100.0f, 100.0f);
        chest->setPosition({x, SeabedHeight(x, z) + 0.4f, z});
        chest->addComponent<BoxCollider>()->setSize({1, 0.8f, 0.7f});
        chest->addComponent<PhysicsBody>()->setKinematic(true);
        SceneObject* pick = CreateObject("PickUp", chest);
        auto* s = pick->addComponent<SphereCollider>();
        s->setRadius(2.0f);
        s->setTrigger(true);
    }
    SceneObject* diver = CreateObject("Diver");
    diver->setPosition({0, -20, 0});
    auto* cap = diver->addComponent<CapsuleCollider>();
    cap->setRadius(0.4f);
    cap->setHeight(1.8f);
    cap->setCenter({0, 0.9f, 0});
    auto* body = diver->addComponent<PhysicsBody>();
    body->setFreezeRotation(true);
    body->setUseGravity(false);
    body->setVelocity({1.5f, -0.5f, 2.0f});
    for (int i = 0; i < 8; ++i) {
        SceneObject* crate = CreateObject("Crate");
        float x = rng.range(-20.0f, 20.0f), z = rng.range(-20.0f, 20.0f);
        crate->setPosition({x, SeabedHeight(x, z) + 2.0f + float(i), z});
        crate->addComponent<BoxCollider>();
        crate->addComponent<PhysicsBody>();
    }
}

void BM_DiveStep(benchmark::State& state) {
    BuildDive(static_cast<int>(state.range(0)));
    PhysicsSystem physics;
    for (int i = 0; i < 100; ++i) physics.fixedStep(0.02f);  // settle, so the crates rest
    for (auto _ : state) physics.fixedStep(0.02f);
    World::get().clear();
    physics.shutdown();
}
BENCHMARK(BM_DiveStep)->Arg(0)->Arg(1000)->Arg(9000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

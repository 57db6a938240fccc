// One physics step of a dive scene: the seabed heightfield (161 x 161 over 400 x 400), 60 rock meshes, a
// water volume, ten chests with pick-up triggers on kinematic bodies, the diver's capsule body, a few loose
// crates, and the corals, with colliders here (the worst case: the fish obstacle probe may be set to see
// them). Time: main-thread time of the physics system's fixed step, triggers included. Argument: number of
// coral colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/seabed_site.hpp"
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

using bench::SeabedHeight;

void BuildDive(int corals) {
    Rng rng(11);
    bench::BuildSeabedSite(161, rng);

    SceneObject* coralRoot = createObject("Corals");
    for (int i = 0; i < corals; ++i) {
        SceneObject* c = createObject("Coral", coralRoot);
        float x = rng.range(-190.0f, 190.0f), z = rng.range(-190.0f, 190.0f);
        c->setPosition({x, SeabedHeight(x, z) + 0.5f, z});
        c->setLayer(9);
        c->addComponent<BoxCollider>()->setSize({0.8f, 1.0f, 0.8f});
    }
    for (int i = 0; i < 10; ++i) {
        SceneObject* chest = createObject("Chest");
        float x = rng.range(-100.0f, 100.0f), z = rng.range(-100.0f, 100.0f);
        chest->setPosition({x, SeabedHeight(x, z) + 0.4f, z});
        chest->addComponent<BoxCollider>()->setSize({1, 0.8f, 0.7f});
        chest->addComponent<PhysicsBody>()->setKinematic(true);
        SceneObject* pick = createObject("PickUp", chest);
        auto* s = pick->addComponent<SphereCollider>();
        s->setRadius(2.0f);
        s->setTrigger(true);
    }
    SceneObject* diver = createObject("Diver");
    diver->setPosition({0, -20, 0});
    auto* cap = diver->addComponent<CapsuleCollider>();
    cap->setRadius(0.4f);
    cap->setHeight(1.8f);
    cap->setCenter({0, 0.9f, 0});
    auto* body = diver->addComponent<PhysicsBody>();
    body->setTurnLocked(true);
    body->setUseGravity(false);
    body->setVelocity({1.5f, -0.5f, 2.0f});
    for (int i = 0; i < 8; ++i) {
        SceneObject* crate = createObject("Crate");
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

// Cost of one floating body per step: the dive boat's Buoyancy (2 x 2 sample points over its hull, nearest-sample
// queries, averaging over three steps, the sideways and wind forces) against the real sea and physics.
#include <benchmark/benchmark.h>

#include "floating/buoyancy.hpp"
#include "platform/ocean/ocean_surface.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

struct BoatAtSea {
    Buoyancy* buoyancy = nullptr;
    explicit BoatAtSea(int slices) {
        Engine::get().reset();
        installPhysicsSystem();
        auto* sea = createObject("Ocean")->addComponent<OceanSurface>();
        sea->waves.windSpeed = 7;
        sea->waves.fetch = 10;
        sea->showSurface = false;
        SceneObject* boat = createObject("Boat");
        auto* body = boat->addComponent<PhysicsBody>();
        body->setMass(1500);
        boat->addComponent<BoxCollider>()->setSize({3.2f, 1.4f, 9.0f});
        buoyancy = boat->addComponent<Buoyancy>();
        buoyancy->magnitude = 6000;
        buoyancy->ypos = -0.61f;
        buoyancy->dampCoeff = 1500;
        buoyancy->SlicesX = slices;
        buoyancy->SlicesZ = slices;
        buoyancy->ChoppynessAffectsPosition = true;
        buoyancy->WindAffectsPosition = true;
        for (int i = 0; i < 10; ++i) Engine::get().runFrame(0.02f);
    }
    ~BoatAtSea() { Engine::get().reset(); }
};

void BM_BoatBuoyancyStep(benchmark::State& state) {
    BoatAtSea site(static_cast<int>(state.range(0)));
    for (auto _ : state) site.buoyancy->Step();
    state.counters["points"] = static_cast<double>(site.buoyancy->blobs.size());
}
BENCHMARK(BM_BoatBuoyancyStep)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

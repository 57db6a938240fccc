// Ray casts against a dive site's seabed: a 400 x 400 unit heightfield, as the coral field samples it while a
// dive scene loads (20,000 rays straight down from y -5, unlimited length, every layer but 1 and 3). The site
// also holds 60 rock meshes, the water volume and the boat, so the broadphase has more than one thing to look
// at. Counters: rays_per_s, ms_per_20000 (best whole sampling pass of the coral field; target under 20 ms),
// hit_ratio. Arguments: samples per side of the grid (161 is the generated seabed's default, 401 one sample
// per unit).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/seabed_site.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/physics/terrain_collider.hpp"
#include "platform/scene/world.hpp"

namespace dive {
namespace {

using bench::SeabedHeight;

// The seabed site and the boat.
void BuildSite(int samples) {
    Rng rng(7);
    bench::BuildSeabedSite(samples, rng);
    SceneObject* boat = createObject("Boat");
    boat->setLayer(1);
    boat->addComponent<BoxCollider>()->setSize({4, 2, 10});
    boat->addComponent<PhysicsBody>()->setKinematic(true);
    Physics::syncTransforms();
}

void BM_CoralFieldRays(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    BuildSite(samples);
    Rng rng(42);
    std::vector<Vec3> origins(20000);
    for (Vec3& o : origins) o = {rng.range(-195.0f, 195.0f), -5.0f, rng.range(-195.0f, 195.0f)};
    size_t rays = 0, hits = 0;
    double best = 1e30;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const Vec3& o : origins) {
            auto hit = Physics::raycast(o, {0, -1, 0}, Physics::kInfinity, -11);
            hits += hit.has_value();
            benchmark::DoNotOptimize(hit);
        }
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        rays += origins.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(rays));
    state.counters["rays_per_s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
    // The best pass: the figure the loading screen would see on a quiet machine.
    state.counters["ms_per_20000"] = best;
    state.counters["hit_ratio"] = double(hits) / double(rays);
    World::get().clear();
}
BENCHMARK(BM_CoralFieldRays)->Arg(161)->Arg(401)->Unit(benchmark::kMillisecond);

// The swimmer's ground probe and headroom check, once per step each.
void BM_SwimmerProbes(benchmark::State& state) {
    BuildSite(161);
    Rng rng(3);
    size_t n = 0;
    for (auto _ : state) {
        Vec3 p{rng.range(-150.0f, 150.0f), 0, rng.range(-150.0f, 150.0f)};
        p.y = SeabedHeight(p.x, p.z) + 0.05f;
        benchmark::DoNotOptimize(Physics::raycastAll(p + Vec3{0, 0.1f, 0}, {0, -1, 0}, 0.2f));
        benchmark::DoNotOptimize(Physics::sphereCast(p + Vec3{0, 0.2f, 0}, 0.2f, {0, 1, 0}, 1.6f));
        ++n;
    }
    state.counters["probes_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    World::get().clear();
}
BENCHMARK(BM_SwimmerProbes)->Unit(benchmark::kMicrosecond);

// The fish obstacle probe: short rays in any direction, one per fish per frame.
void BM_FishProbes(benchmark::State& state) {
    BuildSite(161);
    Rng rng(5);
    size_t n = 0;
    for (auto _ : state) {
        Vec3 p{rng.range(-150.0f, 150.0f), rng.range(-30.0f, -8.0f), rng.range(-150.0f, 150.0f)};
        benchmark::DoNotOptimize(Physics::raycast(p, rng.onUnitSphere(), 3.0f, -11));
        ++n;
    }
    state.counters["rays_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    World::get().clear();
}
BENCHMARK(BM_FishProbes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

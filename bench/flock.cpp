// The flock worker's calculation: grid neighbour search against the plain pairwise loop, on the same schools.
// Counters: ns_per_agent (grid path), ref_ns_per_agent (plain loop), speedup (plain / grid), agents_per_ms
// (grid). Schools are uniform cubes with the controller's default sizes (R = 2 x 2.2 = 4.4), at three
// densities, given in fish per 1000 R^3: 43, the controller's defaults (4 fish in a 20 x 20 x 20 group area)
// kept as the school grows; 1000, one fish per R^3, a school pressed together to about its separation
// distance (some 4 neighbours within R); 8000, a crowd (some 35 within R).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "marine/flock_main.hpp"

namespace dive {
namespace {

std::vector<FishBehaviour> School(int n, float perReach, uint64_t seed) {
    Rng rng(seed);
    const float side = 4.4f * std::cbrt(static_cast<float>(n) / perReach);
    std::vector<FishBehaviour> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        FishBehaviour& b = s[static_cast<size_t>(i)];
        b.id = i;
        b.speed = rng.range(0.1f, 1.0f);
        b.radius = 2.0f;
        b.distFromNeighbour = 2.2f;
        b.currentPos = Vec3(rng.range(0.0f, side), rng.range(-side - 10.0f, -10.0f), rng.range(0.0f, side));
        b.seek = rng.range(0, 3) == 0;
        b.outOfBounds = rng.range(0, 5) == 0;
        b.destination = Vec3(side / 2, -side / 2, side / 2);
    }
    return s;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Best wall time of `runs` calls of f, each after an untimed call of setup.
template <class Setup, class F>
double BestOf(int runs, Setup&& setup, F&& f) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        setup();
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
    }
    return best;
}

bool Same(const std::vector<FishBehaviour>& a, const std::vector<FishBehaviour>& b) {
    auto same = [](Vec3 u, Vec3 v) {
        return std::bit_cast<uint32_t>(u.x) == std::bit_cast<uint32_t>(v.x) &&
               std::bit_cast<uint32_t>(u.y) == std::bit_cast<uint32_t>(v.y) &&
               std::bit_cast<uint32_t>(u.z) == std::bit_cast<uint32_t>(v.z);
    };
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i].velocity, b[i].velocity) || !same(a[i].targetDirection, b[i].targetDirection))
            return false;
    return true;
}

float PerReach(const benchmark::State& state) {
    return static_cast<float>(state.range(1)) / 1000.0f;
}

// The plain loop's time on a school (best of a few runs), measured once per school: the framework calls a
// benchmark function several times while it settles the iteration count. Also checks that the grid path
// agrees with it.
double ReferenceSeconds(int n, int perThousand, const std::vector<FishBehaviour>& school, bool& same) {
    struct Entry {
        double seconds;
        bool same;
    };
    static std::map<std::pair<int, int>, Entry> cache;
    auto found = cache.find({n, perThousand});
    if (found == cache.end()) {
        std::vector<FishBehaviour> reference, check = school;
        Rng refRng(3), checkRng(3);
        const double seconds = BestOf(
            n >= 20000 ? 1 : 3,
            [&] {
                reference = school;
                refRng = Rng(3);
            },
            [&] { FlockMain::CalculateReference(reference, 1.0f, false, refRng); });
        FlockMain::Calculate(check, 1.0f, false, checkRng);
        found = cache.emplace(std::make_pair(n, perThousand), Entry{seconds, Same(reference, check)}).first;
    }
    same = found->second.same;
    return found->second.seconds;
}

// Args: fish, fish per 1000 R^3.
void BM_FlockGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<FishBehaviour> school = School(n, PerReach(state), 7);
    FlockWorkspace ws;
    bool same = false;
    const double refSeconds = ReferenceSeconds(n, static_cast<int>(state.range(1)), school, same);
    if (!same) {
        state.SkipWithError("grid path differs from the plain loop");
        return;
    }

    // Recalculating the same list repeats the same work: a calculation reads no field that it writes.
    Rng rng(3);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        FlockMain::Calculate(school, 1.0f, false, rng, ws);
        benchmark::DoNotOptimize(school.data());
        benchmark::ClobberMemory();
    }
    const double fastSeconds =
        Seconds(std::chrono::steady_clock::now() - t0) / static_cast<double>(state.iterations());
    state.counters["ns_per_agent"] = fastSeconds * 1e9 / n;
    state.counters["ref_ns_per_agent"] = refSeconds * 1e9 / n;
    state.counters["speedup"] = refSeconds / fastSeconds;
    state.counters["agents_per_ms"] = n / (fastSeconds * 1e3);
}

void BM_FlockPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<FishBehaviour> school = School(n, PerReach(state), 7);
    Rng rng(3);
    for (auto _ : state) {
        FlockMain::CalculateReference(school, 1.0f, false, rng);
        benchmark::DoNotOptimize(school.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_agent"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int perThousand : {43, 1000, 8000})
        for (int n : {100, 1000, 2000, 5000, 20000}) b->Args({n, perThousand});
}

BENCHMARK(BM_FlockGrid)->Apply(Sizes)->ArgNames({"fish", "per_kR3"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlockPlainLoop)
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Args({2000, 1000})
    ->Args({5000, 1000})
    ->ArgNames({"fish", "per_kR3"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dive

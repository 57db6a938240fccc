// Shoals on the main thread: the cost of a frame per fish for shoals of 100 and 5,000 fish, with the one-unit push
// found through the cell grid against the plain loop over every pair, and whether the two give the same results.
// Each shoal first swims 6 s on the grid (the same in both runs, from one seed) so that it has gathered round its
// goal the way a shoal in a scene does; then the same frames are timed with each search.
// Counters: ns_per_fish (a whole frame of the shoal over its fish: the push, the turn, the move and the engine's
// pass), push_ns_per_fish (the push alone), equal (1 when every fish's position and rotation matched bit for bit
// after the timed frames), pushed_share (the share of fish with another within one unit).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "marine/shoal_manager.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"

namespace dive {
namespace {

using json = nlohmann::json;
constexpr float kStep = 1.0f / 60.0f;

ShoalManager* MakeShoal(int n) {
    Engine::get().reset();
    random::initState(42);
    // Room for the fish to start apart; the goals pull them together soon after.
    const float half = 2.0f * std::cbrt(static_cast<float>(n));
    json fields = {{"numFish", n}, {"swimLimits", {half, half * 0.5f, half}}, {"waterLevel", 60}, {"timer", 3.0}};
    SceneLoader::loadSceneFromText(
        json{{"objects", json::array({{{"name", "Shoal"},
                                      {"position", {0, -60, 0}},
                                      {"components", json::array({{{"type", "ShoalManager"}, {"fields", fields}}})}}})}}
            .dump(),
        "shoal_bench.json", "shoal_bench");
    auto* m = findObject("Shoal")->getComponent<ShoalManager>();
    m->fish = {"speck", SceneLoader::templateFromText(R"({ "object": { "name": "speck" } })", "speck")};
    for (int i = 0; i < 360; ++i) Engine::get().runFrame(kStep);
    return m;
}

std::vector<uint32_t> Snapshot(const ShoalManager* m) {
    std::vector<uint32_t> out;
    for (auto& r : m->allFish) {
        const Vec3 p = r->position();
        const Quat q = r->rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) out.push_back(std::bit_cast<uint32_t>(v));
    }
    return out;
}

// The timed frames, in a function of their own so that an instruction count can be taken of them alone, free of
// the machine's load: valgrind --tool=callgrind --toggle-collect='*TimedFrames*' bench_shoals.
[[gnu::noinline]] void TimedFrames(int frames) {
    for (int i = 0; i < frames; ++i) Engine::get().runFrame(kStep);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Shoals(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool pairwise = state.range(1) != 0;
    // Small shoals get many frames: one frame of 100 fish is shorter than a scheduler slice on a busy machine.
    const int frames = n > 1000 ? (pairwise ? 3 : 30) : 600;
    double frameSeconds = 0, pushSeconds = 0, neighbours = 0;
    int timedFrames = 0, pushRounds = 0;
    bool equal = true;
    for (auto _ : state) {
        state.PauseTiming();
        ShoalManager* m = MakeShoal(n);
        // The reference: the same frames on the other search, from the same state.
        ShoalManager* reference = nullptr;
        std::vector<uint32_t> expected;
        {
            m->pairwisePush = !pairwise;
            for (int i = 0; i < frames; ++i) Engine::get().runFrame(kStep);
            expected = Snapshot(m);
            reference = MakeShoal(n);
        }
        m = reference;
        m->pairwisePush = pairwise;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        TimedFrames(frames);
        frameSeconds += Seconds(std::chrono::steady_clock::now() - t0);
        timedFrames += frames;
        state.PauseTiming();
        equal = equal && Snapshot(m) == expected;
        // The push alone, over every fish where it stands.
        const auto p0 = std::chrono::steady_clock::now();
        int near = 0;
        for (size_t i = 0; i < m->allFish.size(); ++i) {
            const Vec3 a = m->PushOn(i, m->allFish[i]->position());
            near += a != Vec3{};
        }
        pushSeconds += Seconds(std::chrono::steady_clock::now() - p0);
        ++pushRounds;
        neighbours += static_cast<double>(near) / n;
        state.ResumeTiming();
    }
    state.counters["ns_per_fish"] = frameSeconds / timedFrames / n * 1e9;
    state.counters["push_ns_per_fish"] = pushSeconds / pushRounds / n * 1e9;
    state.counters["equal"] = equal ? 1 : 0;
    state.counters["pushed_share"] = neighbours / pushRounds;
    state.SetLabel(pairwise ? "plain loop" : "grid");
    Engine::get().reset();
}

BENCHMARK(Shoals)->ArgsProduct({{100, 5000}, {0, 1}})->ArgNames({"fish", "pairwise"})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dive

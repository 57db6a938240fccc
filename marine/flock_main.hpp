#pragma once
// The flock calculation worker. One background thread for the process, class-wide state only (no
// instances). The fish controllers start it, hand it one school at a time through Request, signal it once
// per frame while their request is out, and reset or stop it; it computes the school's headings on its own
// thread and gives the list to the request's callback there.
//
// Hand-over protocol (main thread = every controller):
//   main, frame k:      if can_request: Request(r): the_request = r; can_request = false;
//                       has_request = true (release)
//   main, frames > k:   Signal() once per frame
//   worker:             wait; if has_request (acquire): calculate; has_request = false; callback(list);
//                       can_request = true (release)
// A controller that sees can_request set (acquire) therefore sees the previous callback's write-back
// complete. Nothing here blocks the main thread on a calculation; only Reset and Stop wait, for the thread
// to end.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "marine/fish_behaviour.hpp"
#include "marine/flock_calculation_request.hpp"
#include "marine/flock_neighbour_grid.hpp"
#include "platform/math/random.hpp"
#include "platform/math/vec.hpp"

namespace dive {

// Reusable buffers for one school's calculation, so that a calculation allocates nothing once warmed up.
struct FlockWorkspace {
    FlockNeighbourGrid grid;
    std::vector<FlockNeighbourGrid::Candidate> candidates;
    std::vector<float> distances;
    std::vector<float> xs, ys, zs;  // the even records' positions, read by the grid once per calculation
};

class FlockMain {
public:
    FlockMain() = delete;

    static constexpr Vec3 vzero{0, 0, 0};
    // The worker loop goes on while set. Main thread writes, worker reads before each wait.
    static inline std::atomic<bool> running{false};
    // the_request holds a request not yet calculated. Release on set, acquire on read.
    static inline std::atomic<bool> has_request{false};
    // The worker is free: a controller may hand over a request. Controllers read it (acquire) before Request.
    static inline std::atomic<bool> can_request{true};

    // --- Main thread ---

    // Controller initialisation step 6: create the event (unsignalled) if there is none, set running, create
    // and start the thread if there is none. Later controllers reuse both.
    static void Start();
    // Signals the event so a sleeping worker wakes; a no-op while there is no event. In exact mode it then
    // waits until the worker has finished what the signal started, callback included.
    static void Signal();
    // Exact mode, for runs with a fixed frame step (headless runs, tests, benchmarks of results): a school's
    // results land at one fixed moment of the frame (when it signals), so a run with a fixed seed repeats
    // exactly. Off, the worker runs beside the frame, as the game in a window wants. Set by the runtime.
    static void SetExact(bool on);
    static bool IsExact();
    // Inline mode: no thread; Signal calculates on the calling thread, at the moment an exact worker would, so
    // the results are exact mode's, bit for bit. Builds without threads (the browser's) are always inline;
    // elsewhere it is a switch, taken by the next Start.
    static void SetInline(bool on);
    static bool IsInline();
    static constexpr bool kThreadsAvailable =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        false;
#else
        true;
#endif
    // Hands over a request; the list inside it moves to the worker. Call only while can_request is set.
    static void Request(FlockCalculationRequest request);
    // When a controller is destroyed: clears the flags, stops and forgets the thread, drops the event. The
    // next Start makes a new event and a new thread. No callback is made after Reset returns.
    static void Reset();
    // When the application quits: stops and forgets the thread. A calculation under way runs to its end,
    // callback included; no callback is made after Stop returns.
    static void Stop();
    // Seed of the worker's own generator, taken by the next thread to start (the engine's generator is
    // main-thread only). A fixed seed makes the worker's random offsets repeatable.
    static void SetRandomSeed(uint64_t seed);
    static bool HasThread();
    // For tests and the exact headless runner: waits until the worker sleeps with no signal pending, that is
    // until every calculation that a signal so far has started is finished and called back. True at once
    // without a thread.
    static bool WaitUntilIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Counters since the process began: calculations called back, and passes that found no request.
    static uint64_t CalculationCount();
    static uint64_t EmptyPassCount();
    // Seconds the worker spent calculating (callbacks included) since the process began: its share of a core.
    static double BusySeconds();
    // The form the hot loops were built in: "sse2" or "portable" (plain C++). Both give the same results.
    static const char* InstructionPath();

    // --- Worker thread ---

    // The thread body: while running, wait on the event, then calculate.
    static void CalculationLoop();
    // One calculation: nothing when there is no request; otherwise steer the_request's list, clear
    // has_request, call back, set can_request.
    static void CalculateBehaviours();

    // --- Steering: pure functions of their arguments (plus the generator where one is passed) ---

    // Steer toward target with its y limited to at most -5, at the given speed.
    static Vec3 Seek(Vec3 target, Vec3 position, Vec3 velocity, float speed);
    // Steer away from a predator (its y limited to at most -10) at the given speed.
    static Vec3 Evade(Vec3 predator, Vec3 position, Vec3 velocity, float speed);
    // How much flight outweighs the other terms: a fish within a predator's reach turns away from it even
    // while it seeks.
    static constexpr float kFleeWeight = 2.0f;
    // desiredVelocity - velocity, cut to length 0.5.
    static Vec3 Steer(Vec3 desiredVelocity, Vec3 velocity);
    // unit(v) * maxLength when |v| > maxLength, else v.
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);
    // The separation term over every second record (j = 0, 2, 4, ... < count, j != index) within
    // R = radius * distFromNeighbour, each weighted 1 / distance; coincident records are offset by a random
    // integer vector from `rng`. This is the plain loop: the reference for the grid search below.
    static Vec3 Separate(const FishBehaviour& agent, std::span<const FishBehaviour> agents, int count,
                         int index, Rng& rng);
    // The same with the worker's own generator: worker thread only.
    static Vec3 Separate(const FishBehaviour& agent, std::span<const FishBehaviour> agents, int count,
                         int index);

    // --- One school's steering ---

    // Steps 2-3 of one calculation over a list, with the plain pairwise loop: the reference. Between the
    // seek and the separation term, an agent that is not out of bounds flees every predator whose reach
    // (distance <= radius) it is in; with none in reach the results are the plain seek-and-separate ones.
    static void CalculateReference(std::vector<FishBehaviour>& behaviours, float separationScale,
                                   bool forceGroupAreaDestination, Rng& rng,
                                   std::span<const PredatorReach> predators = {});
    // The same results, bit for bit and draw for draw, with neighbours found through a uniform grid. This is
    // what the worker runs.
    static void Calculate(std::vector<FishBehaviour>& behaviours, float separationScale,
                          bool forceGroupAreaDestination, Rng& rng, FlockWorkspace& workspace,
                          std::span<const PredatorReach> predators = {});
    static void Calculate(std::vector<FishBehaviour>& behaviours, float separationScale,
                          bool forceGroupAreaDestination, Rng& rng,
                          std::span<const PredatorReach> predators = {});
};

}  // namespace dive

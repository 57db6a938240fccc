// The flock worker's thread, its event and its hand-over flags.
#include "marine/flock_main.hpp"

#include <memory>
#include <thread>
#include <utility>

#include "marine/auto_reset_event.hpp"

namespace dive {

namespace {

constexpr uint64_t kDefaultWorkerSeed = 0x5EED'F15Bull;

// The class-wide state that only this file touches. Main-thread fields: eventLock, flockThreadCalc, seed. The
// event is created before the thread starts and dropped only after it has ended, so the worker may read the
// pointer freely. the_request is published to the worker by has_request and handed back by can_request (see
// the header).
struct WorkerState {
    std::unique_ptr<AutoResetEvent> eventLock;
    std::thread flockThreadCalc;
    FlockCalculationRequest the_request;
    uint64_t seed = kDefaultWorkerSeed;
    // Worker only: its own generator (the engine's is main-thread only) and its scratch buffers.
    Rng rng{kDefaultWorkerSeed};
    FlockWorkspace workspace;
    std::atomic<uint64_t> calculations{0};
    std::atomic<uint64_t> emptyPasses{0};
    std::atomic<int64_t> busyNanoseconds{0};
    std::atomic<bool> exact{false};  // main thread only, atomic for the tests' sake
    bool inlineMode = !FlockMain::kThreadsAvailable;
    bool inlineStarted = false;  // Start has seeded the generator for inline calculations

    // A process that ends without Stop must not destroy a joinable thread (that would terminate it).
    ~WorkerState() { StopThread(); }

    void StopThread() {
        FlockMain::running.store(false, std::memory_order_release);
        if (eventLock) eventLock->Signal();
        if (flockThreadCalc.joinable()) flockThreadCalc.join();
        flockThreadCalc = std::thread();
        inlineStarted = false;
    }
};

WorkerState& State() {
    static WorkerState state;
    return state;
}

}  // namespace

void FlockMain::Start() {
    WorkerState& s = State();
    if (!s.eventLock) s.eventLock = std::make_unique<AutoResetEvent>();
    running.store(true, std::memory_order_release);
    if (s.inlineMode) {
        // As a new thread would: the generator starts again from the seed.
        if (!s.inlineStarted && !s.flockThreadCalc.joinable()) s.rng = Rng(s.seed);
        s.inlineStarted = true;
        return;
    }
    if (!s.flockThreadCalc.joinable()) {
        // Seeded here, before the thread exists: from then on only the worker touches it.
        s.rng = Rng(s.seed);
        s.flockThreadCalc = std::thread(&FlockMain::CalculationLoop);
    }
}

void FlockMain::Signal() {
    WorkerState& s = State();
    if (!s.eventLock) return;
    if (s.inlineStarted && !s.flockThreadCalc.joinable()) {
        if (running.load(std::memory_order_acquire)) CalculateBehaviours();
        return;
    }
    s.eventLock->Signal();
    if (s.exact.load(std::memory_order_relaxed) && s.flockThreadCalc.joinable())
        s.eventLock->WaitUntilIdle(std::chrono::milliseconds(10000));
}

void FlockMain::SetExact(bool on) {
    State().exact.store(on, std::memory_order_relaxed);
}

bool FlockMain::IsExact() {
    return State().exact.load(std::memory_order_relaxed);
}

void FlockMain::SetInline(bool on) {
    State().inlineMode = on || !kThreadsAvailable;
}

bool FlockMain::IsInline() {
    return State().inlineMode;
}

void FlockMain::Request(FlockCalculationRequest request) {
    WorkerState& s = State();
    s.the_request = std::move(request);
    // can_request is cleared before has_request is published. The other order leaves a window in which a
    // worker woken by a left-over signal takes the request, calls back and sets can_request, and only then
    // the main thread clears it: no request would ever be handed over again.
    can_request.store(false, std::memory_order_release);
    has_request.store(true, std::memory_order_release);
}

void FlockMain::Reset() {
    WorkerState& s = State();
    has_request.store(false, std::memory_order_release);
    can_request.store(true, std::memory_order_release);
    s.StopThread();
    s.eventLock.reset();
    // The thread has ended: drop the last request, whose callback names a controller that is going away.
    s.the_request = FlockCalculationRequest{};
}

void FlockMain::Stop() {
    State().StopThread();
}

void FlockMain::SetRandomSeed(uint64_t seed) {
    State().seed = seed;
}

bool FlockMain::HasThread() {
    return State().flockThreadCalc.joinable();
}

bool FlockMain::WaitUntilIdle(std::chrono::milliseconds timeout) {
    WorkerState& s = State();
    if (!s.flockThreadCalc.joinable() || !s.eventLock) return true;
    return s.eventLock->WaitUntilIdle(timeout);
}

uint64_t FlockMain::CalculationCount() {
    return State().calculations.load(std::memory_order_acquire);
}

double FlockMain::BusySeconds() {
    return static_cast<double>(State().busyNanoseconds.load(std::memory_order_acquire)) * 1e-9;
}

uint64_t FlockMain::EmptyPassCount() {
    return State().emptyPasses.load(std::memory_order_acquire);
}

void FlockMain::CalculationLoop() {
    AutoResetEvent& event = *State().eventLock;
    while (running.load(std::memory_order_acquire)) {
        event.Wait();
        // Woken by a stop: begin no new calculation (one under way has already run to its end).
        if (!running.load(std::memory_order_acquire)) break;
        CalculateBehaviours();
    }
}

void FlockMain::CalculateBehaviours() {
    WorkerState& s = State();
    // Signalled again while the previous calculation ran, or signalled with nothing handed over: nothing to
    // do.
    if (!has_request.load(std::memory_order_acquire)) {
        s.emptyPasses.fetch_add(1, std::memory_order_release);
        return;
    }
    FlockCalculationRequest& r = s.the_request;
    const auto began = std::chrono::steady_clock::now();
    // Flight reads the predators' positions as the controller copied them into the request, never the
    // predators themselves, which the main thread moves meanwhile.
    Calculate(r.behaviours, r.separationScale, r.forceGroupAreaDestination, s.rng, s.workspace, r.predatorReach);
    has_request.store(false, std::memory_order_release);
    if (r.callback) r.callback(r.behaviours);
    s.calculations.fetch_add(1, std::memory_order_release);
    s.busyNanoseconds.fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count(),
        std::memory_order_release);
    // Last: a controller that sees the worker free sees the callback's write-back complete.
    can_request.store(true, std::memory_order_release);
}

Vec3 FlockMain::Separate(const FishBehaviour& agent, std::span<const FishBehaviour> agents, int count,
                         int index) {
    return Separate(agent, agents, count, index, State().rng);
}

}  // namespace dive

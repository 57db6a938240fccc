// The flock worker's thread, its event and the hand-over between the main thread and the worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "marine/flock_main.hpp"
#include "tests/marine/flock_fixtures.hpp"

namespace dive {
namespace {

using namespace std::chrono_literals;

// Every test leaves the process-wide worker as a new process has it.
class FlockWorker : public ::testing::Test {
protected:
    void SetUp() override {
        // The worker's state is static and shared by the whole process, so each test starts by
        // clearing whatever thread, request or flags ran before it.
        FlockMain::Reset();
        FlockMain::SetExact(false);  // these tests watch the hand-over itself
    }
    void TearDown() override { FlockMain::Reset(); }

    // Signals once per "frame", as a controller with a request out does, until the worker is free again.
    static bool SignalUntilFree(std::chrono::milliseconds timeout = 10s) {
        // Returns true once the worker is free, or false at the deadline, so a stuck hand-over
        // fails the calling test instead of hanging it. The acquire load matters to callers: they
        // go on to read plain locals that the callback wrote on the worker thread.
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!FlockMain::can_request.load(std::memory_order_acquire)) {
            if (std::chrono::steady_clock::now() > until) return false;
            FlockMain::Signal();
            std::this_thread::sleep_for(100us);
        }
        return true;
    }
};

// Builds equal fish on each call, so a test can hand one copy to the worker and calculate the
// expected result from another.
std::vector<FishBehaviour> SmallSchool() {
    return {test::Fish({0, -10, 0}), test::Fish({1, -10, 0}),
            test::Seeking(test::Fish({3, -12, 1}), {0, 0, 9})};
}

TEST_F(FlockWorker, BeforeAnyControllerThereIsNoThreadAndTheWorkerIsFree) {
    EXPECT_FALSE(FlockMain::HasThread());
    EXPECT_FALSE(FlockMain::running.load());
    EXPECT_FALSE(FlockMain::has_request.load());
    EXPECT_TRUE(FlockMain::can_request.load());
    FlockMain::Signal();  // harmless without an event
    EXPECT_TRUE(FlockMain::WaitUntilIdle(10ms));
}

TEST_F(FlockWorker, RequestIsCalculatedOnTheWorkerThreadWithThePlainLoopsResults) {
    // The worker draws from a generator seeded with 99, and the reference below uses its own
    // Rng(99). The records match only if both make the same draws in the same order.
    FlockMain::SetRandomSeed(99);
    FlockMain::Start();
    FlockMain::Start();  // a second controller reuses the thread
    ASSERT_TRUE(FlockMain::HasThread());

    std::vector<FishBehaviour> got;
    std::thread::id on;
    FlockCalculationRequest r;
    r.behaviours = SmallSchool();
    r.separationScale = 1.5f;
    r.callback = [&](std::vector<FishBehaviour>& list) {
        got = list;
        on = std::this_thread::get_id();
    };
    ASSERT_TRUE(FlockMain::can_request.load());
    FlockMain::Request(r);
    // Nothing has been signalled yet, so the worker has not taken the request and both flags can
    // be checked without a race.
    EXPECT_TRUE(FlockMain::has_request.load());
    EXPECT_FALSE(FlockMain::can_request.load());
    ASSERT_TRUE(SignalUntilFree());
    EXPECT_FALSE(FlockMain::has_request.load());

    std::vector<FishBehaviour> expected = SmallSchool();
    Rng rng(99);
    FlockMain::CalculateReference(expected, 1.5f, false, rng);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(test::SameRecord(got[i], expected[i])) << i;
    EXPECT_NE(on, std::this_thread::get_id());
    // A default id would mean that the callback never stored one.
    EXPECT_NE(on, std::thread::id());
}

TEST_F(FlockWorker, EmptyRequestCallsBackWithAnEmptyList) {
    FlockMain::Start();
    int calls = 0;
    // Starts at a value an empty list cannot give, so a callback that never ran is not mistaken
    // for one that got zero fish.
    size_t size = 99;
    FlockCalculationRequest r;
    r.callback = [&](std::vector<FishBehaviour>& list) {
        ++calls;
        size = list.size();
    };
    FlockMain::Request(r);
    ASSERT_TRUE(SignalUntilFree());
    // SignalUntilFree may have signalled more often than needed; waiting for idle lets those
    // wake-ups play out before the calls are counted.
    ASSERT_TRUE(FlockMain::WaitUntilIdle());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(FlockMain::can_request.load());
}

TEST_F(FlockWorker, SignalsWithoutARequestAreHarmless) {
    FlockMain::Start();
    const uint64_t calculations = FlockMain::CalculationCount();
    for (int i = 0; i < 50; ++i) FlockMain::Signal();
    ASSERT_TRUE(FlockMain::WaitUntilIdle());
    EXPECT_EQ(FlockMain::CalculationCount(), calculations);
    EXPECT_TRUE(FlockMain::can_request.load());
}

// Signals sent while the worker is busy merge into a single pending wake-up. With extra = 1000 the
// worker finishes its calculation, wakes once more, finds no request and counts one empty pass;
// with extra = 0 it counts none.
TEST_F(FlockWorker, AnyNumberOfSignalsDuringACalculationLeadToOneEmptyPass) {
    for (int extra : {0, 1, 2, 7, 1000}) {
        SCOPED_TRACE(extra);
        FlockMain::Start();
        ASSERT_TRUE(FlockMain::WaitUntilIdle());
        const uint64_t calculations = FlockMain::CalculationCount(), empty = FlockMain::EmptyPassCount();

        std::promise<void> entered, release;
        std::shared_future<void> go = release.get_future().share();
        FlockCalculationRequest r;
        r.behaviours = SmallSchool();
        r.callback = [&entered, go](std::vector<FishBehaviour>&) {
            entered.set_value();
            go.wait();  // the calculation is "under way" until the main thread lets it end
        };
        FlockMain::Request(r);
        FlockMain::Signal();
        // The worker must already be inside the callback here. Extra signals sent earlier could
        // merge with the one that starts the calculation, and the empty pass expected below would
        // not happen.
        entered.get_future().wait();
        // The main thread is never held up by the worker: these return while the callback blocks.
        for (int i = 0; i < extra; ++i) FlockMain::Signal();
        release.set_value();
        ASSERT_TRUE(FlockMain::WaitUntilIdle());
        EXPECT_EQ(FlockMain::CalculationCount() - calculations, 1u);
        EXPECT_EQ(FlockMain::EmptyPassCount() - empty, extra > 0 ? 1u : 0u);
        EXPECT_TRUE(FlockMain::can_request.load());
        // The callback refers to this round's promise, so the worker is ended before that goes out
        // of scope.
        FlockMain::Reset();
    }
}

// Stop and Reset wait for a calculation under way, callback included, and no callback comes after them.
TEST_F(FlockWorker, StopAndResetLetACalculationFinishAndThenNeverCallBack) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "stop");
        FlockMain::Start();
        std::atomic<int> calls{0};
        std::atomic<bool> finished{false}, after{false};
        std::promise<void> entered;
        FlockCalculationRequest r;
        r.behaviours = SmallSchool();
        r.callback = [&](std::vector<FishBehaviour>&) {
            if (after.load()) ADD_FAILURE() << "callback after the worker was stopped";
            // Only the first call fulfils the promise, since a second set_value would throw; a
            // repeated call shows up in the count instead.
            if (calls.fetch_add(1) == 0) entered.set_value();
            // Keeps the callback running while the main thread enters Stop or Reset. If either
            // returned without waiting, finished would still be false at the check below.
            std::this_thread::sleep_for(20ms);
            finished.store(true);
        };
        FlockMain::Request(r);
        FlockMain::Signal();
        entered.get_future().wait();
        if (reset) {
            FlockMain::Reset();
        } else {
            FlockMain::Stop();
        }
        after.store(true);
        EXPECT_TRUE(finished.load()) << "the calculation under way ran to its end";
        EXPECT_FALSE(FlockMain::HasThread());
        EXPECT_FALSE(FlockMain::running.load());
        EXPECT_TRUE(FlockMain::can_request.load());
        // Nothing answers any more: no thread.
        FlockCalculationRequest late;
        // Sharing the first request's callback means that a late run would both raise calls to 2
        // and report a failure through after.
        late.callback = r.callback;
        FlockMain::Request(late);
        for (int i = 0; i < 10; ++i) FlockMain::Signal();
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(calls.load(), 1);
        // Drops the late request, whose callback refers to locals of this round, before the next
        // round starts a thread that could pick it up.
        FlockMain::Reset();
    }
}

TEST_F(FlockWorker, ResetClearsTheFlagsAndTheNextStartMakesANewThread) {
    FlockMain::Start();
    FlockCalculationRequest r;
    r.behaviours = SmallSchool();
    std::atomic<int> calls{0};
    r.callback = [&](std::vector<FishBehaviour>&) { ++calls; };
    FlockMain::Request(r);  // handed over, never signalled
    FlockMain::Reset();
    EXPECT_FALSE(FlockMain::has_request.load());
    EXPECT_TRUE(FlockMain::can_request.load());
    EXPECT_FALSE(FlockMain::running.load());
    EXPECT_FALSE(FlockMain::HasThread());

    FlockMain::Start();
    EXPECT_TRUE(FlockMain::HasThread());
    // These wake the new thread, which would calculate the old request if Reset had left it in
    // place.
    for (int i = 0; i < 5; ++i) FlockMain::Signal();
    ASSERT_TRUE(FlockMain::WaitUntilIdle());
    EXPECT_EQ(calls.load(), 0) << "the dropped request is not calculated by the new thread";
    FlockMain::Request(r);
    ASSERT_TRUE(SignalUntilFree());
    // Exactly one call also shows that the new thread does answer, so the zero above was not just
    // a dead worker.
    EXPECT_EQ(calls.load(), 1);
}

}  // namespace
}  // namespace dive

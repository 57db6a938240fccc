// A main-thread driver that requests, signals, resets and stops the worker thousands of times in random
// order, as controllers and scene changes would. Run it under the tsan preset: the checks below catch wrong
// results and late callbacks, ThreadSanitizer catches a broken hand-over (the callback's plain writes are
// read by the main thread only after it saw can_request set).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "marine/flock_main.hpp"
#include "tests/marine/flock_fixtures.hpp"

namespace dive {
namespace {

using namespace std::chrono_literals;

// Written by the callback on the worker thread, read by the main thread once it sees can_request set. Plain
// fields: the hand-over must order them.
struct Delivery {
    uint64_t request = 0;
    size_t size = 0;
    bool headingsOk = false;
};

std::vector<FishBehaviour> RandomSchool(Rng& dice, int n) {
    std::vector<FishBehaviour> s;
    s.reserve(static_cast<size_t>(n));
    float side = 4.4f * std::cbrt(static_cast<float>(n) + 1.0f);
    for (int i = 0; i < n; ++i) {
        FishBehaviour b =
            test::Fish({dice.range(0.0f, side), dice.range(-30.0f, -10.0f), dice.range(0.0f, side)},
                       dice.range(0.1f, 1.0f));
        if (dice.range(0, 3) == 0)
            b = test::Seeking(b, {dice.range(-5.0f, 5.0f), 0, dice.range(-5.0f, 5.0f)});
        if (dice.range(0, 8) == 0 && i > 1)
            b.currentPos = s[static_cast<size_t>(dice.range(0, i))].currentPos;
        s.push_back(b);
    }
    return s;
}

TEST(FlockWorkerStress, ThousandsOfRequestsSignalsResetsAndStops) {
    FlockMain::Reset();
    FlockMain::SetExact(false);
    Rng dice(20240611);
    Delivery delivery;
    std::atomic<bool> stopped{true};       // no thread: no callback may run
    std::atomic<uint64_t> closedEpoch{0};  // callbacks of requests from epochs up to this one are forbidden
    std::atomic<int> violations{0};
    uint64_t epoch = 1, requestId = 0;
    bool outstanding = false;
    size_t outstandingSize = 0;
    int requests = 0, completed = 0, resets = 0, stops = 0, starts = 0;

    auto issue = [&](int n) {
        std::vector<FishBehaviour> school = RandomSchool(dice, n);
        outstandingSize = school.size();
        ++requestId;
        delivery = Delivery{};
        FlockCalculationRequest r;
        r.behaviours = std::move(school);
        r.separationScale = 1.0f;
        r.forceGroupAreaDestination = dice.range(0, 2) == 0;
        const uint64_t id = requestId, myEpoch = epoch;
        const int nap = dice.range(0, 10) == 0 ? dice.range(0, 300) : 0;
        r.callback = [&, id, myEpoch, nap](std::vector<FishBehaviour>& list) {
            if (stopped.load() || closedEpoch.load() >= myEpoch) violations.fetch_add(1);
            bool ok = true;
            for (const FishBehaviour& b : list) {
                float m = b.targetDirectionMagnitude;
                ok = ok && (m == 0.0f || std::fabs(m - 1.0f) < 1e-5f);
            }
            if (nap) std::this_thread::sleep_for(std::chrono::microseconds(nap));
            delivery.request = id;
            delivery.size = list.size();
            delivery.headingsOk = ok;
        };
        FlockMain::Request(std::move(r));
        outstanding = true;
        ++requests;
    };
    auto collect = [&] {
        // The worker is free again: the outstanding request's callback has run to its end.
        EXPECT_EQ(delivery.request, requestId);
        EXPECT_EQ(delivery.size, outstandingSize);
        EXPECT_TRUE(delivery.headingsOk);
        outstanding = false;
        ++completed;
    };

    const auto began = std::chrono::steady_clock::now();
    // At least 40,000 frames and 2,000 completed requests (a sanitizer build needs more frames for those),
    // within a cap.
    for (int frame = 0; frame < 40000 || (completed < 2000 && std::chrono::steady_clock::now() - began < 60s);
         ++frame) {
        const int roll = dice.range(0, 1000);
        if (roll < 5) {
            // A scene with controllers unloads.
            FlockMain::Reset();
            closedEpoch.store(epoch);
            ++epoch;
            stopped.store(true);
            outstanding = false;
            ++resets;
        } else if (roll < 10) {
            // The application quits (and, here, comes back).
            FlockMain::Stop();
            stopped.store(true);
            ++stops;
        } else if (roll < 200 && !FlockMain::HasThread()) {
            stopped.store(false);
            FlockMain::Start();
            ++starts;
        }
        // Controllers: signal while a request is out, hand in a new one when the worker is free.
        if (outstanding) {
            for (int k = dice.range(1, 4); k > 0; --k) FlockMain::Signal();
            // The rest of the frame: a short while in which the worker may or may not finish.
            const auto frameEnd =
                std::chrono::steady_clock::now() + std::chrono::microseconds(dice.range(0, 30));
            while (!FlockMain::can_request.load(std::memory_order_acquire) &&
                   std::chrono::steady_clock::now() < frameEnd) {
            }
        }
        if (FlockMain::can_request.load(std::memory_order_acquire)) {
            if (outstanding) collect();
            if (FlockMain::HasThread() && dice.range(0, 10) < 7) {
                const int kind = dice.range(0, 100);
                issue(kind < 3 ? 1500 : kind < 10 ? 0 : dice.range(1, 40));
            }
        }
    }

    // The last request still goes through: nothing is stuck.
    if (!FlockMain::HasThread()) {
        stopped.store(false);
        FlockMain::Start();
    }
    for (int round = 0; round < 2; ++round) {
        auto until = std::chrono::steady_clock::now() + 20s;
        while (!FlockMain::can_request.load(std::memory_order_acquire) &&
               std::chrono::steady_clock::now() < until) {
            FlockMain::Signal();
            std::this_thread::sleep_for(50us);
        }
        ASSERT_TRUE(FlockMain::can_request.load(std::memory_order_acquire)) << "the hand-over is stuck";
        if (outstanding) collect();
        if (round == 0) issue(10);
    }
    FlockMain::Reset();
    stopped.store(true);

    EXPECT_EQ(violations.load(), 0) << "callbacks after a reset or stop";
    EXPECT_GE(completed, 2000);
    EXPECT_GT(resets, 100);
    EXPECT_GT(stops, 100);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("stress: %d requests, %d completed, %d starts, %d resets, %d stops in %.2f s\n", requests,
                completed, starts, resets, stops, seconds);
}

}  // namespace
}  // namespace dive

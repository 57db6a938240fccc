/*
 * Keeps the one shared clock record and answers time queries from it: during a fixed step callers
 * read the physics clock, otherwise the frame clock.
 */
#include "platform/time/time.hpp"

#include <chrono>

namespace dive {

static double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TimeState& TimeState::get() {
    static TimeState s = [] {
        TimeState t;
        t.realStart = wallSeconds();
        return t;
    }();
    return s;
}

void TimeState::reset() {
    // Sampled first because the assignment below zeroes realStart; without restoring it,
    // wallSecondsSinceStart() would count from the steady clock's own epoch.
    double start = wallSeconds();
    *this = TimeState{};
    realStart = start;
}

namespace time {
float frameSeconds() {
    const TimeState& s = TimeState::get();
    return s.inFixedStep ? kFixedStep : s.frameSeconds;
}
float physicsStepSeconds() { return kFixedStep; }
float gameSeconds() {
    const TimeState& s = TimeState::get();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float smoothedFrameSeconds() { return TimeState::get().smoothedFrameSeconds; }
int64_t frameNumber() { return TimeState::get().frameCount; }
double wallSecondsSinceStart() { return wallSeconds() - TimeState::get().realStart; }
}  // namespace time

}  // namespace dive

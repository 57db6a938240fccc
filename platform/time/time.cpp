#include "platform/time/time.hpp"

#include <chrono>

namespace dive {

static double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

TimeState& TimeState::get() {
    static TimeState s = [] {
        TimeState t;
        t.realStart = WallSeconds();
        return t;
    }();
    return s;
}

void TimeState::reset() {
    double start = WallSeconds();
    *this = TimeState{};
    realStart = start;
}

namespace Time {
float deltaTime() {
    const TimeState& s = TimeState::get();
    return s.inFixedStep ? kFixedStep : s.deltaTime;
}
float fixedDeltaTime() { return kFixedStep; }
float time() {
    const TimeState& s = TimeState::get();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float smoothDeltaTime() { return TimeState::get().smoothDeltaTime; }
int64_t frameCount() { return TimeState::get().frameCount; }
double realtimeSinceStartup() { return WallSeconds() - TimeState::get().realStart; }
}  // namespace Time

}  // namespace dive

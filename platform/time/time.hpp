#pragma once
// Game time as the components see it. Inside physicsStep(), frameSeconds() is the fixed step.
#include <cstdint>

namespace dive {

inline constexpr float kFixedStep = 0.02f;

namespace time {
float frameSeconds();
float physicsStepSeconds();
// Game seconds since start (at the fixed step inside physicsStep()).
float gameSeconds();
float smoothedFrameSeconds();
int64_t frameNumber();
double wallSecondsSinceStart();
}  // namespace time

// Written by the main loop only.
struct TimeState {
    float frameSeconds = 0.0f;
    float smoothedFrameSeconds = 1.0f / 60.0f;
    double time = 0.0;
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double realStart = 0.0;
    static TimeState& get();
    void reset();
};

}  // namespace dive

#pragma once
// Game time as the components see it. Inside physicsStep(), deltaTime() is the fixed step.
#include <cstdint>

namespace dive {

inline constexpr float kFixedStep = 0.02f;

namespace Time {
float deltaTime();
float fixedDeltaTime();
// Game seconds since start (at the fixed step inside physicsStep()).
float time();
float smoothDeltaTime();
int64_t frameCount();
double realtimeSinceStartup();
}  // namespace Time

// Written by the main loop only.
struct TimeState {
    float deltaTime = 0.0f;
    float smoothDeltaTime = 1.0f / 60.0f;
    double time = 0.0;
    double fixedTime = 0.0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double realStart = 0.0;
    static TimeState& get();
    void reset();
};

}  // namespace dive

#pragma once
// The mixer's output limiter: untouched below the knee, then bent smoothly towards +-1 so that a pile-up of loud
// voices saturates softly instead of wrapping or clipping hard.
#include <cmath>

namespace dive {

inline constexpr float kSoftClipKnee = 0.75f;

inline float softClip(float x) {
    float a = std::fabs(x);
    if (a <= kSoftClipKnee) return x;
    constexpr float room = 1.0f - kSoftClipKnee;
    // Slope 1 at the knee, so the bend is inaudible at its start; never reaches 1.
    float y = kSoftClipKnee + room * std::tanh((a - kSoftClipKnee) / room);
    return x < 0.0f ? -y : y;
}

}  // namespace dive

#pragma once
// The easing of the sliding dialogs and buttons: each frame closes a share of the remaining gap that grows
// with the frame time, min(4 dt, 0.99) times a pace factor.
#include <algorithm>

namespace dive {

inline float SlideShare(float dt) {
    return std::min(4.0f * dt, 0.99f);
}

// The share scaled by `pace` but never past the target: a long frame lands on the target instead of
// overshooting and ringing around it.
inline float SlideFraction(float dt, float pace) {
    return std::clamp(SlideShare(dt) * pace, 0.0f, 1.0f);
}

}  // namespace dive

/*
 * Combines view direction and depth into one light multiplier.
 */
#include "diver/depth_light.hpp"

#include <algorithm>

namespace dive {

float DepthLightFactor(float forwardY, float height) {
    float k = forwardY < 0.0f ? 1.0f + 0.5f * forwardY : 1.0f;
    // A level view at height -35 gives 0.7 + 0.3 * (1 - 0.5) = 0.85.
    if (height < -10.0f) k = 0.7f * k + 0.3f * (1.0f - std::min((height + 10.0f) / -50.0f, 1.0f));
    return k;
}

}  // namespace dive

#pragma once
// What a state shows: a pose timeline (keys at normalized times 0..1), or a blend of child motions placed along a
// float parameter. Blends nest, so a walk can blend by "Forward" between children that blend by "Turn".
#include <span>
#include <vector>

#include "platform/animation/pose.hpp"

namespace dive {

struct PoseKey {
    float time = 0.0f;  // normalized state time, 0..1
    Pose pose;
};

struct Motion {
    // A timeline when blendParameter < 0. No keys at all is the rest pose.
    std::vector<PoseKey> keys;
    // A blend: children sorted by their place on the parameter.
    int blendParameter = -1;
    std::vector<float> childAt;
    std::vector<Motion> children;

    bool isBlend() const { return blendParameter >= 0; }
};

// Samples `m` at normalized time `phase`. A looping timeline interpolates from its last key back to its first.
// `params` are the parameter values by index (bools as 0 / 1); `jointCount` sizes the rest pose.
void evaluateMotion(const Motion& m, float phase, bool loop, std::span<const float> params, size_t jointCount,
                    Pose& out);

}  // namespace dive

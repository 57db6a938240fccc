#pragma once
// A pose: one local rotation per joint of a controller asset, relative to the joint's rest rotation.
// Joints are named ("Hips", "LeftShin" ...); the asset keeps the names, a pose keeps only the rotations.
#include <vector>

#include "platform/math/quat.hpp"

namespace dive {

using Pose = std::vector<Quat>;

// out = a blended toward b by t (0..1), joint by joint. All three have the same size.
void BlendPose(const Pose& a, const Pose& b, float t, Pose& out);

}  // namespace dive

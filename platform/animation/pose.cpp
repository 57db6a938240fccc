/*
 * Mixes two poses; each joint is read before it is written, so `out` may be an input.
 */
#include "platform/animation/pose.hpp"

namespace dive {

void blendPose(const Pose& a, const Pose& b, float t, Pose& out) {
    const size_t n = a.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out.rotations[i] = Quat::slerp(a.rotations[i], b.rotations[i], t);
        out.offsets[i] = Vec3::lerp(a.offsets[i], b.offsets[i], t);
    }
}

}  // namespace dive

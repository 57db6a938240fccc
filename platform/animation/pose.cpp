#include "platform/animation/pose.hpp"

namespace dive {

void BlendPose(const Pose& a, const Pose& b, float t, Pose& out) {
    const size_t n = a.size();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        out.rotations[i] = Quat::Slerp(a.rotations[i], b.rotations[i], t);
        out.offsets[i] = Vec3::Lerp(a.offsets[i], b.offsets[i], t);
    }
}

}  // namespace dive

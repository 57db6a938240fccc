#include "platform/animation/pose.hpp"

namespace dive {

void BlendPose(const Pose& a, const Pose& b, float t, Pose& out) {
    out.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i) out[i] = Quat::Slerp(a[i], b[i], t);
}

}  // namespace dive

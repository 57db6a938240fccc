#pragma once
// A pose: for each joint of a controller asset, a rotation after the joint's rest rotation and an offset from its
// rest position (crouching lowers the hips). Joints are named ("Hips", "LeftShin" ...); the asset keeps the names,
// a pose keeps the values by joint index.
#include <vector>

#include "platform/math/quat.hpp"

namespace dive {

struct Pose {
    std::vector<Quat> rotations;
    std::vector<Vec3> offsets;

    Pose() = default;
    explicit Pose(size_t joints) : rotations(joints, Quat::identity()), offsets(joints) {}
    size_t size() const { return rotations.size(); }
    // New joints are at rest.
    void resize(size_t joints) {
        rotations.resize(joints, Quat::identity());
        offsets.resize(joints);
    }
    void setRest(size_t joints) {
        rotations.assign(joints, Quat::identity());
        offsets.assign(joints, Vec3{});
    }
};

// out = a blended toward b by t (0..1), joint by joint. a and b have the same size; out may be either of them.
void blendPose(const Pose& a, const Pose& b, float t, Pose& out);

}  // namespace dive

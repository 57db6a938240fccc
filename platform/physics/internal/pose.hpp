#pragma once
// Private to platform/physics: scene object poses as Bullet transforms (position and rotation; scale is baked
// into the shapes).
#include "platform/physics/internal/entries.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::physics_detail {

inline btTransform poseOf(const SceneObject& o) {
    return btTransform(toBt(o.rotation()), toBt(o.position()));
}

// Where a collider's shape sits in the world, from its object's pose.
inline btTransform colliderPose(const ColliderEntry& e, const SceneObject& o) {
    return poseOf(o) * e.offset;
}

inline bool finite(const btTransform& t) {
    const btVector3& p = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()) && std::isfinite(q.w()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z());
}

}  // namespace dive::physics_detail

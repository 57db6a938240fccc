#pragma once
// Private to platform/physics: the Bullet headers and conversions between our math types and Bullet's.
// Only .cpp files of this folder include it; no public header may.
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/math/quat.hpp"

namespace dive::physics_detail {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}.normalized();
}

// Collision objects carry which kind of record their user pointer is.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

}  // namespace dive::physics_detail

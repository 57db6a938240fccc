#pragma once
// Private to platform/physics: the Bullet-side record of each registered collider and body.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/internal/bullet.hpp"
#include "platform/scene/life.hpp"

namespace dive {
class Collider;
class PhysicsBody;
}  // namespace dive

namespace dive::physics_detail {

struct BodyEntry;

struct ColliderEntry {
    uint64_t serial = 0;
    Collider* collider = nullptr;
    Ref<Collider> ref;
    size_t index = 0;  // in the world's list

    // The built shape (scale baked in) and what it points into.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<float> heights;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    // The shape's frame relative to the object's origin and axes (centre, terrain middle), scale applied.
    btTransform offset = btTransform::getIdentity();
    Vec3 builtScale;
    float volume = 0.0f;
    bool concave = false;
    // Terrain triangles come out of Bullet wound face-down (see shape_builder.cpp); queries turn them over.
    bool facesDown = false;
    bool shapeDirty = true;
    bool shapeValid = false;

    // Placement: in a body's compound, or an object of its own (static, or a trigger ghost).
    std::unique_ptr<btCollisionObject> object;
    BodyEntry* body = nullptr;  // the body it moves with: compound owner, or the body a trigger rides on
    bool inCompound = false;
    bool active = false;
    bool trigger = false;
    bool queued = false;
    bool warnedMeshOnBody = false;
    int layer = 0;
    uint64_t seenVersion = 0;
};

struct BodyEntry {
    uint64_t serial = 0;
    PhysicsBody* body = nullptr;
    Ref<PhysicsBody> ref;
    size_t index = 0;

    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderEntry*> children;  // solid colliders in the compound
    std::vector<ColliderEntry*> riders;    // trigger colliders that move with the body
    bool active = false;                   // in the Bullet world
    bool queued = false;
    bool childrenMoved = false;
    uint64_t seenVersion = 0;
    // Centre of mass in the object's frame (origin and axes, scale applied).
    btVector3 com{0, 0, 0};
    btVector3 inertia{0, 0, 0};

    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    btVector3 movePosition{0, 0, 0};
    btQuaternion moveRotation = btQuaternion::getIdentity();
    // Acceleration-mode torque, applied as a change of angular velocity in the next step.
    btVector3 angularAcceleration{0, 0, 0};
};

}  // namespace dive::physics_detail

#pragma once
// What a ray or sphere cast found.
#include "platform/math/vec.hpp"
#include "platform/scene/life.hpp"

namespace dive {

class Collider;
class PhysicsBody;
class SceneObject;

struct RaycastHit {
    // Where the cast touched the surface, in world space.
    Vec3 point;
    // Surface normal at that point, facing the cast.
    Vec3 normal;
    // How far along the cast direction the ray (or the sphere's centre) travelled.
    float distance = 0.0f;
    Ref<Collider> collider;
    // The collider's own object (not the body's).
    Ref<SceneObject> object;
    // The body the collider moves with, if any.
    Ref<PhysicsBody> body;
    // Triangle of a mesh or terrain collider, -1 for other shapes.
    int triangleIndex = -1;
};

}  // namespace dive

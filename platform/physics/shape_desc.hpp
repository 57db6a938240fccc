#pragma once
// What a collider asks the physics world to build, in the collider object's local space (before its scale).
#include <vector>

#include "platform/math/vec.hpp"

namespace dive {

enum class ShapeKind { Box, Sphere, Capsule, Terrain, Mesh };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    // Box, sphere, capsule: the shape's centre. Terrain: the grid's corner at height 0 (the "origin").
    Vec3 center;
    // Box: full size. Terrain: x and z extent of the grid (y unused).
    Vec3 size;
    float radius = 0.0f;
    // Capsule: full height including both caps, along `axis` (0 x, 1 y, 2 z).
    float height = 0.0f;
    int axis = 1;
    // Terrain: countX * countZ heights, row after row along z (index z * countX + x).
    int countX = 0;
    int countZ = 0;
    const std::vector<float>* heights = nullptr;
    // Mesh: triangles as index triples into vertices.
    const std::vector<Vec3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
};

}  // namespace dive

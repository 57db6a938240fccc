#pragma once
// What the dive sites' landmarks (the wreck, the sunken town, the drop-off, the lava arch) share: one lit material for all their pieces, and
// a helper that puts a piece's shared mesh, its far level and its collider on a new scene object. Pieces sit on
// the loaded site's seabed; their colliders stay on the landmark's layer, where the fish's obstacle probes and
// the coral field's seabed rays find them.
#include <string>

#include "platform/render/mesh.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive::landmark {

// How a piece collides: not at all, with a box round its mesh, or with the mesh's own triangles.
enum class Solid { None, Box, Mesh };

struct Piece {
    std::string name;
    MeshPtr mesh, far;        // far may be null: then the piece is drawn near only, up to farDistance
    float farDistance = 50.0f;
    Solid solid = Solid::Box;
};

// A child of `parent` at this world pose, on the parent's layer.
SceneObject* place(SceneObject& parent, const Piece& piece, Vec3 position, Quat rotation);

// The height of the loaded site's seabed at (x, z); `fallback` when no seabed is loaded.
float groundAt(float x, float z, float fallback);
// The lowest seabed height under the four corners and the middle of a footprint: a piece resting there
// touches the ground all round rather than floating over a dip.
float lowestUnder(Vec3 centre, Quat yaw, float halfWidth, float halfLength, float fallback);

}  // namespace dive::landmark

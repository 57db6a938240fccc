#pragma once
// The diver's skeleton: the joints the diver controllers animate (assets/controllers/diver*.json), each a scene
// object placed in its parent, the diver standing upright at the origin and facing +z.
#include "platform/math/vec.hpp"

namespace dive {

class SceneObject;

struct DiverJoint {
    const char* name;
    const char* parent;  // nullptr: the body root
    Vec3 position;       // in the parent, at rest
};

inline constexpr DiverJoint kDiverJoints[] = {
    {"Hips", nullptr, {0.0f, 0.95f, 0.0f}},
    {"Spine", "Hips", {0.0f, 0.10f, 0.0f}},
    {"Head", "Spine", {0.0f, 0.58f, 0.0f}},
    {"LeftUpperArm", "Spine", {-0.23f, 0.47f, 0.0f}},
    {"LeftForearm", "LeftUpperArm", {0.0f, -0.28f, 0.0f}},
    {"RightUpperArm", "Spine", {0.23f, 0.47f, 0.0f}},
    {"RightForearm", "RightUpperArm", {0.0f, -0.28f, 0.0f}},
    {"LeftThigh", "Hips", {-0.10f, -0.04f, 0.0f}},
    {"LeftShin", "LeftThigh", {0.0f, -0.42f, 0.0f}},
    {"LeftFin", "LeftShin", {0.0f, -0.40f, 0.0f}},
    {"RightThigh", "Hips", {0.10f, -0.04f, 0.0f}},
    {"RightShin", "RightThigh", {0.0f, -0.42f, 0.0f}},
    {"RightFin", "RightShin", {0.0f, -0.40f, 0.0f}},
};

// The root that carries the joints (hide it to hide the diver), and the tank's object on the spine.
inline constexpr const char* kDiverBodyName = "Body";
inline constexpr const char* kDiverTankName = "Tank";
inline constexpr Vec3 kDiverTankPosition{0.0f, 0.30f, -0.21f};

// Builds the body root under `parent` with every joint and the tank, all at rest, on the parent's layer.
SceneObject* buildDiverSkeleton(SceneObject* parent);

}  // namespace dive

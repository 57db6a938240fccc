#pragma once
// What the light and fog meshes follow: the dive's active camera and its view direction along the ground.
#include "platform/math/vec.hpp"
#include "platform/render/camera.hpp"

namespace dive {

// The camera the player sees through (CameraManager's active one); null when there is none.
Camera* ActiveViewCamera();

// The camera's forward direction with y set to 0, normalised. Looking straight up or down leaves no such
// direction; then the camera's top edge says which way it faces along the ground (the view has tipped over it),
// and failing that `last` is kept, so the meshes never collapse or flip.
Vec3 HorizontalView(const SceneObject& camera, Vec3 last);

}  // namespace dive

#pragma once
// How much of the surface light reaches a camera under water: looking down halves it, and depth takes away up to
// a further 30 % between 10 and 60 units below the surface.
namespace dive {

// `forwardY` is the y of the camera's forward direction, `height` its world height.
float DepthLightFactor(float forwardY, float height);

}  // namespace dive

#pragma once
// Which of the two dive cameras steers the diver: the first-person view turns the diver with the side input, the
// third-person view steers it toward the move direction.
namespace dive {

enum class CameraInputType { FirstPersonCamera = 0, ThirdPersonCamera = 1 };
inline constexpr const char* kCameraInputTypeNames[] = {"FirstPersonCamera", "ThirdPersonCamera"};

}  // namespace dive

#pragma once
// How far the sliding dialogs and buttons travel: the main camera's pixel width, expressed in the units their
// local position is measured in, so a parked element sits fully off the right edge whatever the canvas scale.
namespace dive {
class SceneObject;
float SlideDistance(const SceneObject& element);
}  // namespace dive

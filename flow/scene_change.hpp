#pragma once
// The one way the menus and the dive change scenes: cover the screen, wait a second, load the scene.
#include <string>

#include "platform/scene/component.hpp"

namespace dive {
// The wait belongs to `owner` and ends with it.
void ChangeSceneAfterFade(Component& owner, const std::string& sceneName);
}  // namespace dive

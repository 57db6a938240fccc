#pragma once
// The build settings of this run, loaded once by the app at start-up and read by the game.
#include "platform/storage/build_settings.hpp"

namespace dive {
const BuildSettings& activeBuildSettings();
void setActiveBuildSettings(BuildSettings s);
}  // namespace dive

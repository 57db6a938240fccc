#pragma once
// Whether the player has switched sound off (the game state service's `soundoff`). Without a service nothing
// has been switched off, as on a fresh install.
namespace dive {
bool SoundIsOff();
}  // namespace dive

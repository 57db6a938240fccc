#pragma once
// SDL scancodes (physical key positions, so WASD stays WASD on any layout) to the game's keys.
#include "platform/input/input.hpp"

namespace dive {

Key keyFromScancode(int scancode);
PadButton padButtonFromSdl(int button, bool* known);

}  // namespace dive

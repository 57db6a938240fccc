#pragma once
// The ad service's moment in the frame: results reach the game on the main thread, once a frame.
#include "platform/time/loop.hpp"

namespace dive {
// Lets the ad service report results on the main thread, once a frame.
void installAdSystem();
}  // namespace dive

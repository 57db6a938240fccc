#pragma once
// Small engine systems that connect process-wide services to the frame.
#include "platform/time/loop.hpp"

namespace dive {
// Lets the ad service report results on the main thread, once a frame.
void InstallAdSystem();
}  // namespace dive

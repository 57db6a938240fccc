#pragma once
// The two texts of the dive display: the time left as minutes and seconds, and the depth in metres (two world
// units to the metre, so a diver at y = -13.9 is 6 m down).
#include <string>

namespace dive {

// "MM:SS" of whole seconds.
std::string FormatDiveTime(float secondsLeft);
// Truncated toward zero, with " m".
std::string FormatDepth(float worldHeight);

}  // namespace dive

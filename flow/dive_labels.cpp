/*
 * Builds the display texts by cutting fractions off, not rounding.
 */
#include "flow/dive_labels.hpp"

#include <cstdio>

namespace dive {

// 125.9 seconds gives 2 minutes and 125 % 60 = 5 seconds, so "02:05".
std::string FormatDiveTime(float secondsLeft) {
    const int minutes = static_cast<int>(secondsLeft / 60.0f);
    const int seconds = static_cast<int>(secondsLeft) % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    return buf;
}

std::string FormatDepth(float worldHeight) {
    return std::to_string(static_cast<int>(-0.5f * worldHeight)) + " m";
}

}  // namespace dive

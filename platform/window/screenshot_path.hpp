#pragma once
// Where F12 screenshots go: $XDG_DATA_HOME/reefdive/screenshots/, or ~/.local/share/reefdive/screenshots/
// when XDG_DATA_HOME is unset, empty or relative.
#include <ctime>
#include <string>

namespace dive {

// From the two variables' values (nullptr = unset). Empty when neither gives an absolute folder.
std::string screenshotDirectory(const char* xdgDataHome, const char* home);
// "reefdive-2025-01-31_14-05-09.png" for that moment (local time).
std::string screenshotFileName(std::time_t when);
// A new file in the screenshot folder for now; "-2", "-3" ... are added when two land in the same second.
// Falls back to the working folder (with a warning) when there is no home.
std::string nextScreenshotPath();

}  // namespace dive

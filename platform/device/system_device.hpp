#pragma once
// The SDL side of the device service; private to platform/device so no SDL type leaks out.
#include <string>
#include <vector>

namespace dive {

// Language codes of the system's preferred locales, most wanted first; empty on SDL older than 2.0.14.
std::vector<std::string> systemPreferredLocales();

// Hands the address to the desktop; empty on success, else the reason.
std::string systemOpenUrl(const std::string& url);

}  // namespace dive

#pragma once
// The one place the device code reports through.
#include <string_view>

#include "platform/log/log.hpp"

namespace dive {

inline void DeviceWarning(std::string_view text) { LogWarning(text); }
inline void DeviceLog(std::string_view text) { logInfo(text); }

}  // namespace dive

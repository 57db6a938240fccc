#pragma once
// The one place the device code reports through.
#include <string_view>

#include "platform/log/log.hpp"

namespace dive {

inline void deviceWarning(std::string_view text) { logWarning(text); }
inline void deviceLog(std::string_view text) { logInfo(text); }

}  // namespace dive

#pragma once
// The one place the ad code reports through.
#include <string_view>

#include "platform/log/log.hpp"

namespace dive {

inline void adsLog(std::string_view text) { logInfo(text); }
inline void adsWarning(std::string_view text) { logWarning(text); }

}  // namespace dive

#pragma once
// The one place the ad code reports through.
#include <string_view>

#include "platform/log/log.hpp"

namespace dive {

inline void AdsLog(std::string_view text) { logInfo(text); }
inline void AdsWarning(std::string_view text) { LogWarning(text); }

}  // namespace dive

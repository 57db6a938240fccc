#pragma once
// The one place the storage code reports through, so the log backend can change without touching the store.
#include <string_view>

#include "platform/log/log.hpp"

namespace dive {

inline void storageWarning(std::string_view text) { logWarning(text); }

}  // namespace dive

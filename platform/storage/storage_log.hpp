#pragma once
// The one place the storage code reports through, so the log backend can change without touching the store.
#include <string_view>

#include "platform/log/log.hpp"

namespace dive {

inline void StorageWarning(std::string_view text) { LogWarning(text); }

}  // namespace dive

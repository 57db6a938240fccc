#pragma once
// What may be used as a settings key. Keys end up as JSON object names in a file players may open in an editor,
// so we keep them to short printable ASCII.
#include <optional>
#include <string>
#include <string_view>

namespace dive {

inline constexpr size_t kMaxSettingsKeyLength = 64;

// Empty when the key is fine; otherwise why it is not (for the warning).
std::optional<std::string> settingsKeyProblem(std::string_view key);

// The key as it can be shown in a message: quoted, control bytes escaped.
std::string quotedKey(std::string_view key);

}  // namespace dive

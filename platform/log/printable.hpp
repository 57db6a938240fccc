#pragma once
// Text fit for a terminal: what comes from a file or the command line may hold anything, and a damaged file's
// bytes must not reach the player's terminal as escape sequences or broken characters.
#include <string>
#include <string_view>

namespace dive {

// Keeps printable ASCII and well-formed UTF-8 (Cyrillic stays readable); writes control characters, C1 controls
// and bytes that are not part of a valid UTF-8 sequence as \xNN (a backslash itself stays as it is).
std::string printable(std::string_view text);

}  // namespace dive

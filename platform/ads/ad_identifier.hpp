#pragma once
// Ad identifiers are configuration, not secrets, but logs get pasted into bug reports: show only the tail.
#include <string>
#include <string_view>

namespace dive {

// "4718306" -> "*****06"; identifiers shorter than six characters are starred out entirely.
std::string maskedIdentifier(std::string_view id);

}  // namespace dive

#pragma once
// Which addresses the game may hand to the system: http and https only, so a bad build setting or scene value
// cannot make the desktop run a file, a mail client or a custom handler.
#include <optional>
#include <string>
#include <string_view>

namespace dive {

inline constexpr size_t kMaxWebAddressLength = 4096;

// Empty when the address may be opened; otherwise why not.
std::optional<std::string> webAddressProblem(std::string_view url);

}  // namespace dive

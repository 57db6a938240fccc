#pragma once
// UTF-8 decoding for on-screen text. Broken sequences (stray continuation bytes, overlong forms, surrogates,
// truncated characters) each become U+FFFD, so a bad string shows a visible mark instead of vanishing.
#include <cstddef>
#include <string>
#include <string_view>

namespace dive {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the character at `i` and moves `i` past it; false at the end of the text.
bool nextCodepoint(std::string_view text, size_t& i, char32_t& cp);
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace dive

/*
 * Checks keys byte by byte, reporting the first fault, and renders them for messages. The
 * rendering takes any bytes, so a key that was just rejected can still be shown.
 */
#include "platform/storage/settings_key.hpp"

#include <cstdio>

namespace dive {

std::optional<std::string> settingsKeyProblem(std::string_view key) {
    if (key.empty()) return "the key is empty";
    if (key.size() > kMaxSettingsKeyLength)
        return "the key is longer than " + std::to_string(kMaxSettingsKeyLength) + " bytes";
    for (size_t i = 0; i < key.size(); ++i) {
        // Where char is signed, a byte of 0x80 or more would be negative and be reported as a
        // control character.
        const auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7f) return "the key has a control character at position " + std::to_string(i);
        if (c >= 0x80) return "the key has a non-ASCII byte at position " + std::to_string(i);
    }
    return std::nullopt;
}

std::string quotedKey(std::string_view key) {
    std::string out = "\"";
    for (char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f) {
            // An escape is four characters and a terminator: a newline byte becomes \x0a.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

}  // namespace dive

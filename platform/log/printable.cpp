/*
 * Builds a new string from the input, keeping or escaping one position at a time. ASCII passes
 * directly, bytes from 0x80 up pass when sequenceLength accepts a whole sequence, and the rest
 * become hex escapes. An escape consumes one byte, so the scan picks up again at the next good
 * character.
 */
#include "platform/log/printable.hpp"

#include <cstdint>

namespace dive {
namespace {

// Length of the well-formed UTF-8 sequence at text[i] (2..4), or 0 when there is none.
size_t sequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b = byte(i);
    size_t n = 0;
    uint32_t cp = 0;
    if (b >= 0xc2 && b <= 0xdf) n = 2, cp = b & 0x1fu;
    else if (b >= 0xe0 && b <= 0xef) n = 3, cp = b & 0x0fu;
    else if (b >= 0xf0 && b <= 0xf4) n = 4, cp = b & 0x07u;
    else return 0;
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3fu);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    const bool c1Control = cp >= 0x80 && cp <= 0x9f;
    // Bytes c3 a9 decode to 0xe9 and are kept; c2 9b decodes to 0x9b, a C1 control, and is
    // refused.
    if (overlong || surrogate || cp > 0x10ffff || c1Control) return 0;
    return n;
}

}  // namespace

std::string printable(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (size_t n = b >= 0x80 ? sequenceLength(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Newline and tab land here too: byte 0x0a comes out as \x0a.
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
        ++i;
    }
    return out;
}

}  // namespace dive

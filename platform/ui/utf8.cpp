/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of what is not valid.
 * nextCodepoint decodes one character and moves the index forward by at least one byte whenever it
 * returns true, so the loop in decodeUtf8 ends even on broken text. encodeUtf8 goes the other way
 * and replaces surrogates and values above 0x10FFFF before writing, so its output is well formed.
 */
#include "platform/ui/utf8.hpp"

namespace dive {

bool nextCodepoint(std::string_view text, size_t& i, char32_t& cp) {
    if (i >= text.size()) return false;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    // The lead byte gives the number of continuation bytes. minValue is the smallest code point
    // that needs this length, which exposes overlong forms: C0 AF decodes to 0x2F, below 0x80.
    int extra;
    char32_t minValue;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minValue = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minValue = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minValue = 0x10000;
    } else {
        cp = kReplacementChar;  // a continuation byte or 0xF8.. where a character should start
        ++i;
        return true;
    }
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
            // Truncated: resume at the byte that broke the sequence.
            cp = kReplacementChar;
            i = k;
            return true;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    // The index is already past the whole sequence, so a well-shaped but forbidden one gives a
    // single mark.
    if (cp < minValue || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    return true;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t i = 0;
    char32_t cp;
    while (nextCodepoint(text, i, cp)) out.push_back(cp);
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace dive

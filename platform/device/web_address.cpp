/*
 * Tests an address in stages, from the whole text to its scheme and then its host, and returns the
 * first problem found, or nullopt when there is none.
 */
#include "platform/device/web_address.hpp"

namespace dive {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<std::string> webAddressProblem(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxWebAddressLength)
        return "the address is longer than " + std::to_string(kMaxWebAddressLength) + " characters";
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Real addresses carry these percent-encoded; raw ones only come from a mistake or a trick.
        if (c <= 0x20 || c >= 0x7f) return "the address has blanks, control or non-ASCII characters";
    }
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return "the address has no scheme (expected http:// or https://)";
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return "only http and https addresses are opened, not \"" + scheme + ":\"";
    // The colon was found inside the text, so colon + 1 is at most its size and substr cannot
    // throw; a match here also makes colon + 3 a valid position below.
    if (url.substr(colon + 1, 2) != "//") return "the address has no \"//\" after \"" + scheme + ":\"";
    std::string_view authority = url.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Drops user info up to the last '@': "me@host:80" becomes "host:80", while "me@:80" becomes
    // ":80" and is refused for having no host.
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority[0] == ':') return "the address has no host";
    return std::nullopt;
}

}  // namespace dive

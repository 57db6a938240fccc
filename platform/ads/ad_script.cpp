/*
 * Turns a line of text into the scripted answer to a video; an empty skip time means watching to
 * the end, while zero is still a skip.
 */
#include "platform/ads/ad_script.hpp"

#include <cmath>

#include "platform/portable.hpp"

namespace dive {

// Negative, infinite or NaN times become 0, which skips as soon as the service allows it.
AdScript AdScript::skipAt(float seconds) {
    AdScript s;
    s.skipAt_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return s;
}

std::optional<AdScript> AdScript::parse(std::string_view text, std::string* error) {
    if (text == "watch") return watchToEnd();
    constexpr std::string_view prefix = "skip:";
    if (text.substr(0, prefix.size()) == prefix) {
        const std::string number(text.substr(prefix.size()));
        float seconds = 0.0f;
        const char* first = number.data();
        const char* last = first + number.size();
        const auto [end, ec] = portable::fromChars(first, last, seconds);
        // Requiring end to reach last rejects trailing text, so skip:2.5 passes and skip:2.5s
        // fails.
        if (ec == std::errc() && end == last && !number.empty() && std::isfinite(seconds) && seconds >= 0.0f)
            return skipAt(seconds);
        if (error) *error = "bad skip time \"" + number + "\" (expected seconds, such as skip:2.5)";
        return std::nullopt;
    }
    if (error) *error = "unknown ad script \"" + std::string(text) + "\" (expected watch or skip:SECONDS)";
    return std::nullopt;
}

}  // namespace dive

/*
 * Masks an identifier with one star for each hidden character, so its length still shows: abcdef
 * gives ****ef.
 */
#include "platform/ads/ad_identifier.hpp"

namespace dive {

std::string maskedIdentifier(std::string_view id) {
    constexpr size_t kShown = 2;
    constexpr size_t kMinLengthToShow = 6;
    if (id.size() < kMinLengthToShow) return std::string(id.size(), '*');
    return std::string(id.size() - kShown, '*') + std::string(id.substr(id.size() - kShown));
}

}  // namespace dive

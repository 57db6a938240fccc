/*
 * Reduces locale names to two-letter codes and picks one from several sources by priority.
 * Environment variables come first, then the LANGUAGE list, then the system's locales, with "en"
 * as the last resort.
 */
#include "platform/device/locale_name.hpp"

namespace dive {

std::optional<std::string> languageFromLocaleName(std::string_view name) {
    // Cuts the encoding or modifier, then the region: "ru_RU.UTF-8" becomes "ru_RU", then "ru".
    name = name.substr(0, name.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find_first_of("_-"));
    if (language.size() != 2) return std::nullopt;  // also "C"; "POSIX" has five letters
    std::string code;
    for (char c : language) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return std::nullopt;
        code += c;
    }
    return code;
}

namespace {

// Skips unusable entries, so "C:de:en" gives "de".
std::optional<std::string> firstInList(std::string_view list) {
    while (!list.empty()) {
        const size_t colon = list.find(':');
        if (auto code = languageFromLocaleName(list.substr(0, colon))) return code;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace

bool environmentIsSilent(const LanguageSources& s) {
    // Has to agree with resolveLanguage(): silent means that it would get as far as the preferred
    // locales.
    return s.lcAll.empty() && s.lcMessages.empty() && s.lang.empty() && !firstInList(s.languageList);
}

std::string resolveLanguage(const LanguageSources& sources) {
    if (!sources.override.empty()) return sources.override;
    for (const std::string* var : {&sources.lcAll, &sources.lcMessages, &sources.lang}) {
        if (var->empty()) continue;
        // The first variable that is set decides, even when unusable: LC_ALL=C gives "en" whatever
        // LANG says.
        return languageFromLocaleName(*var).value_or("en");
    }
    if (auto code = firstInList(sources.languageList)) return *code;
    for (const auto& locale : sources.preferred)
        if (auto code = languageFromLocaleName(locale)) return *code;
    return "en";
}

}  // namespace dive

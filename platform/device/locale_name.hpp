#pragma once
// Turning locale names into the two-letter codes the game's text table is keyed by.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dive {

// "ru_RU.UTF-8" -> "ru", "pt-BR" -> "pt", "sr@latin" -> "sr"; "C", "POSIX", "" and anything that is not a
// two-letter language give nothing.
std::optional<std::string> languageFromLocaleName(std::string_view name);

struct LanguageSources {
    std::string override;  // already a two-letter code, or empty
    std::string lcAll, lcMessages, lang;
    std::string languageList;            // LANGUAGE: locale names separated by colons, most wanted first
    std::vector<std::string> preferred;  // what the system says it prefers, most wanted first
};

// The order desktop programs use: the override; then the first non-empty of LC_ALL, LC_MESSAGES and LANG decides
// (so LC_ALL=C means untranslated even when LANG says otherwise); with none of them set, the first usable entry of
// LANGUAGE; then the system's preferred locales (where there is no such environment, as in a browser); else "en".
std::string resolveLanguage(const LanguageSources& sources);

// Whether the environment part of `sources` (the three variables and LANGUAGE) names nothing at all, so the
// system's preferred locales are worth asking for.
bool environmentIsSilent(const LanguageSources& sources);

}  // namespace dive

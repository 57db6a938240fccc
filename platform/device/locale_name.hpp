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
    std::string override;                // already a two-letter code, or empty
    std::vector<std::string> preferred;  // the system's preferred locales, most wanted first
    std::string lcAll, lcMessages, lang;
};

// The first source that knows, in the order of the fields; "en" when none does. Of the environment the first
// non-empty variable decides, as in POSIX: LC_ALL=C means untranslated even when LANG says otherwise.
std::string resolveLanguage(const LanguageSources& sources);

}  // namespace dive

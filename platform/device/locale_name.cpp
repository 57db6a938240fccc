#include "platform/device/locale_name.hpp"

namespace dive {

std::optional<std::string> languageFromLocaleName(std::string_view name) {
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

std::string resolveLanguage(const LanguageSources& sources) {
    if (!sources.override.empty()) return sources.override;
    for (const auto& locale : sources.preferred)
        if (auto code = languageFromLocaleName(locale)) return *code;
    for (const std::string* var : {&sources.lcAll, &sources.lcMessages, &sources.lang}) {
        if (var->empty()) continue;
        return languageFromLocaleName(*var).value_or("en");
    }
    return "en";
}

}  // namespace dive

#pragma once
// The settings file's format: one JSON object of key -> 32-bit signed integer, keys sorted, human-editable.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dive {

using SettingsValues = std::map<std::string, int32_t, std::less<>>;

struct ParsedSettings {
    SettingsValues values;
    std::string problem;  // empty when the text was a valid settings file
    bool ok() const { return problem.empty(); }
};

ParsedSettings parseSettingsText(std::string_view text);
std::string formatSettingsText(const SettingsValues& values);

}  // namespace dive

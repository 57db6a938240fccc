#pragma once
// Settings fixed when the game is built: the ad service's game identifier, the store page, the quality levels.
// Read from assets/build_settings.json; a bad file is a packaging fault, reported with the file and the field.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dive {

class BuildSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AdBuildSettings {
    // Configuration, not a secret, but never logged in full (see MaskedIdentifier).
    std::string gameId;
    bool testMode = false;
};

struct BuildSettings {
    AdBuildSettings ads;
    std::string storeUrl;
    std::vector<std::string> qualityLevels;  // 0 is low, the last is high; at least two
    int defaultQuality = 0;

    // Throws BuildSettingsError naming the file and the field.
    static BuildSettings load(const std::filesystem::path& path);
    // `source` names the text in errors (usually the file path).
    static BuildSettings parse(std::string_view text, std::string_view source);
};

}  // namespace dive

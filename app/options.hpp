#pragma once
// The game's command line: GNU-style long options. Flags override settings for this run without being saved.
#include <optional>
#include <string>
#include <vector>

namespace dive {

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::string scene = "menu";
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<unsigned long long> seed;
    std::string configDir;
    std::string lang;
    std::string assets;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshot;
    std::optional<int> quality;
    std::optional<double> diveTime;
    bool offlineAds = false;
    float frameStep = 1.0f / 60.0f;
    bool mute = false;
    std::string inputScript;
    bool stats = false;
    bool autopilot = false;
};

// Parses argv; on a bad command line returns nullopt and writes the reason to `error`.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usageText();

}  // namespace dive

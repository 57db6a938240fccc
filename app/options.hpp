#pragma once
// The game's command line: GNU-style long options. Flags override settings for this run without being saved.
#include <optional>
#include <string>
#include <vector>

namespace dive {

// Bounds of the values options take. The frame step is what game time advances by each headless frame: below
// 0.1 ms a run of any length takes more frames than it is worth.
inline constexpr double kMinFrameStep = 1e-4;
inline constexpr double kMaxFrameStep = 0.1;
inline constexpr long long kMaxFrames = 100'000'000;
inline constexpr double kMinRunSeconds = 1e-3;
inline constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;  // a week of game time
inline constexpr int kMaxQuality = 64;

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

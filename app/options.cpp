#include "options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace dive {

namespace {

template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double v = std::stod(s, &used);
            if (used != s.size() || !std::isfinite(v)) return false;
            out = static_cast<T>(v);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

}  // namespace

std::string usageText() {
    return R"(Usage: reefdive [OPTION]...
An underwater exploration game: pick a dive site, jump off the boat, find the treasure chests.

  -h, --help              show this help and exit
      --version           show the version and exit
      --headless          run without a window (null renderer, recorded audio), then print a JSON summary
      --scene NAME        first scene to load (default: menu)
      --frames N          stop after N frames
      --seconds S         stop after S seconds of game time
      --step S            frame step of a headless run in seconds (default: 1/60)
      --seed N            seed of the engine random generator (default: from the clock)
      --config-dir DIR    where the settings file lives (default: $XDG_CONFIG_HOME/reefdive)
      --lang en|ru        language of the texts (default: the system language)
      --assets DIR        data folder with scenes and templates (default: the built-in one)
      --width W           window width in pixels (default: 1280)
      --height H          window height in pixels (default: 720)
      --fullscreen        start in desktop fullscreen (F11 toggles it)
      --screenshot PATH   save the last rendered frame as PNG (with --frames or --seconds)
      --quality N         graphics quality level for this run (0 = low)
      --dive-time S       length of a dive in seconds, for trying the time-out
      --offline-ads       the rewarded video is never ready, as when offline
      --mute              no sound output
      --input-script FILE scripted input for a headless run (JSON)
      --autopilot         the game plays a whole dive by itself: the first site from the menu, every chest the
                          pointer shows, then up and back to the menu; a headless run ends there, and its
                          summary counts the chests of the last site dived ("chests_found", "chests_total")
      --stats             at exit print frame statistics as one JSON line (fps, frame time median and 99th
                          percentile in ms, draw calls and triangles per frame); with --headless they join
                          the summary line

Keys: W/A/D swim, Space/E/Up rise, Shift/Q/C/Down sink, V switches the view,
Escape opens the in-dive menu, F3 frame statistics, F11 fullscreen, F12 screenshot.
)";
}

std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    AppOptions o;
    using Setter = std::function<bool(const std::string&)>;
    std::map<std::string, Setter> withValue = {
        {"--scene", [&](const std::string& v) { o.scene = v; return !v.empty(); }},
        {"--frames", [&](const std::string& v) { long n; return parseNumber(v, n) && n > 0 && (o.frames = n, true); }},
        {"--seconds", [&](const std::string& v) { double s; return parseNumber(v, s) && s > 0 && (o.seconds = s, true); }},
        {"--step", [&](const std::string& v) { float s; return parseNumber(v, s) && s > 0 && s <= 0.1f && (o.frameStep = s, true); }},
        {"--seed", [&](const std::string& v) { unsigned long long s; return parseNumber(v, s) && (o.seed = s, true); }},
        {"--config-dir", [&](const std::string& v) { o.configDir = v; return !v.empty(); }},
        {"--lang", [&](const std::string& v) { o.lang = v; return v == "en" || v == "ru"; }},
        {"--assets", [&](const std::string& v) { o.assets = v; return !v.empty(); }},
        {"--width", [&](const std::string& v) { return parseNumber(v, o.width) && o.width >= 160 && o.width <= 16384; }},
        {"--height", [&](const std::string& v) { return parseNumber(v, o.height) && o.height >= 120 && o.height <= 16384; }},
        {"--screenshot", [&](const std::string& v) { o.screenshot = v; return !v.empty(); }},
        {"--quality", [&](const std::string& v) { int q; return parseNumber(v, q) && q >= 0 && (o.quality = q, true); }},
        {"--dive-time", [&](const std::string& v) { double s; return parseNumber(v, s) && s > 0 && (o.diveTime = s, true); }},
        {"--input-script", [&](const std::string& v) { o.inputScript = v; return !v.empty(); }},
    };
    std::map<std::string, bool*> flags = {{"--help", &o.help},         {"-h", &o.help},
                                          {"--version", &o.version},   {"--headless", &o.headless},
                                          {"--fullscreen", &o.fullscreen}, {"--offline-ads", &o.offlineAds},
                                          {"--mute", &o.mute},         {"--stats", &o.stats},
                                          {"--autopilot", &o.autopilot}};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool hasInline = false;
        if (a.rfind("--", 0) == 0) {
            if (auto eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        if (auto f = flags.find(a); f != flags.end()) {
            if (hasInline) {
                error = "option " + a + " takes no value";
                return std::nullopt;
            }
            *f->second = true;
            continue;
        }
        auto s = withValue.find(a);
        if (s == withValue.end()) {
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        }
        if (!hasInline) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (!s->second(value)) {
            error = "bad value '" + value + "' for " + a;
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && !o.frames && !o.seconds) o.frames = 3;
    return o;
}

}  // namespace dive

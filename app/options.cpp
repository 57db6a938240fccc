/*
 * Turns the command line into an AppOptions, or into one message saying why it can't. Two tables
 * point into the same local object: one maps an option to a setter that converts, checks and
 * stores its value, the other maps a flag to the bool it raises. A single pass over the arguments
 * looks each one up and stops at the first mistake; a repeated option simply overwrites the
 * earlier value. Checks that combine options wait until the pass is over, because arguments may
 * come in any order. The usage text is written by hand, so a new option needs both a table entry
 * and a line there.
 */
#include "options.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>

namespace dive {

namespace {

// Succeeds only if the whole string is a number: "12px" fails in both branches. Use `out` only
// after a true result, since the integer branch may already have stored the 12 by the time it
// refuses the rest.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if (s.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double v = std::stod(s, &used);
            // std::stod also reads "inf" and "nan", which are refused here. Text that is no
            // number, or one too large for a double such as "1e999", makes it throw and ends in
            // the catch.
            if (used != s.size() || !std::isfinite(v)) return false;
            out = static_cast<T>(v);
            return true;
        } catch (...) {
            return false;
        }
    } else {
        // Overflow of T comes back as an error code, and a minus sign is not accepted for an
        // unsigned T, so "-1" is no seed.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// 0.0001, not 1.000000e-04.
std::string shown(double v) {
    // Default stream formatting keeps six significant digits, just enough for the largest limit,
    // 604800.
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

// The limits and defaults are literal text here; they have to be kept in step with the constants
// and initialisers in options.hpp.
std::string usageText() {
    return R"(Usage: reefdive [OPTION]...
An underwater exploration game: pick a dive site, jump off the boat, find the treasure chests.

  -h, --help              show this help and exit
      --version           show the version and exit
      --headless          run without a window (null renderer, recorded audio), then print a JSON summary
      --scene NAME        first scene to load (default: menu)
      --frames N          stop after N frames
      --seconds S         stop after S seconds of game time
      --step S            frame step of a headless run in seconds, 0.0001..0.1 (default: 1/60)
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
    // Each option reads its value, or says what it expected.
    using Setter = std::function<std::string(const std::string&)>;
    // The setters hold a reference to the field they fill, so they must not outlive `o`. An empty
    // result means success, any other text says what was expected. An empty value, as in
    // "--scene=", is refused.
    auto name = [](std::string& into, const char* what) {
        return [&into, what](const std::string& v) -> std::string {
            if (v.empty()) return std::string("expected ") + what;
            into = v;
            return "";
        };
    };
    auto seconds = [](std::optional<double>& into, double lo, double hi) {
        return [&into, lo, hi](const std::string& v) -> std::string {
            double s;
            // Both bounds are allowed values.
            if (!parseNumber(v, s) || !(s >= lo && s <= hi)) return "expected seconds in " + shown(lo) + ".." + shown(hi);
            into = s;
            return "";
        };
    };
    auto integer = [](auto& into, long long lo, long long hi, const char* what) {
        return [&into, lo, hi, what](const std::string& v) -> std::string {
            // Read as long long and checked before narrowing: 4294968576 would wrap to 1280 in a
            // 32-bit int, but here it is refused as out of range.
            long long n;
            if (!parseNumber(v, n) || n < lo || n > hi)
                return std::string("expected ") + what + " in " + std::to_string(lo) + ".." + std::to_string(hi);
            into = static_cast<std::remove_reference_t<decltype(into)>>(n);
            return "";
        };
    };
    // Kept apart from o.frameStep, which is a float with a default; it is copied over after the
    // pass if the option was given.
    std::optional<double> step;
    std::map<std::string, Setter> withValue = {
        {"--scene", name(o.scene, "a scene name")},
        {"--frames", [&](const std::string& v) -> std::string {
             long long n;
             if (!parseNumber(v, n) || n < 1 || n > kMaxFrames)
                 return "expected a number of frames in 1.." + std::to_string(kMaxFrames);
             o.frames = static_cast<long>(n);
             return "";
         }},
        {"--seconds", seconds(o.seconds, kMinRunSeconds, kMaxRunSeconds)},
        {"--step", seconds(step, kMinFrameStep, kMaxFrameStep)},
        {"--seed", [&](const std::string& v) -> std::string {
             unsigned long long s;
             if (!parseNumber(v, s)) return "expected a whole number in 0.." + std::to_string(~0ull);
             o.seed = s;
             return "";
         }},
        {"--config-dir", name(o.configDir, "a directory")},
        {"--lang", [&](const std::string& v) -> std::string {
             if (v != "en" && v != "ru") return "expected en or ru";
             o.lang = v;
             return "";
         }},
        {"--assets", name(o.assets, "a directory")},
        {"--width", integer(o.width, 160, 16384, "pixels")},
        {"--height", integer(o.height, 120, 16384, "pixels")},
        {"--screenshot", name(o.screenshot, "a file path")},
        {"--quality", [&](const std::string& v) -> std::string {
             int q;
             if (!parseNumber(v, q) || q < 0 || q > kMaxQuality) return "expected a quality level in 0.." + std::to_string(kMaxQuality);
             o.quality = q;
             return "";
         }},
        {"--dive-time", seconds(o.diveTime, kMinRunSeconds, kMaxRunSeconds)},
        {"--input-script", name(o.inputScript, "a file path")},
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
            // Splits at the first '=', so "--config-dir=a=b" gives the value "a=b". A short option
            // is not split: "-h=1" is looked up whole and is unknown.
            if (auto eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        if (auto f = flags.find(a); f != flags.end()) {
            // Even "--mute=" is refused, since the '=' counts and not the text after it.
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
            // The next argument is consumed as it stands, dashes included: "--seconds -5" reaches
            // the setter and fails on its range.
            value = args[++i];
        }
        if (std::string expected = s->second(value); !expected.empty()) {
            error = "bad value '" + value + "' for " + a + ": " + expected;
            return std::nullopt;
        }
    }
    if (step) o.frameStep = static_cast<float>(*step);
    // A headless run steps game time by the frame step: a long run at a tiny step would not end in a lifetime.
    if (o.headless && o.seconds && *o.seconds / o.frameStep > static_cast<double>(kMaxFrames)) {
        error = "--seconds " + shown(*o.seconds) + " at a step of " + shown(o.frameStep) + " s is more than " +
                std::to_string(kMaxFrames) + " frames; take a larger --step or fewer seconds";
        return std::nullopt;
    }
    // A picture needs a last frame, so without a limit the run is given one of three frames.
    if (!o.screenshot.empty() && !o.frames && !o.seconds) o.frames = 3;
    return o;
}

}  // namespace dive

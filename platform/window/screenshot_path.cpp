/*
 * Composes a fresh screenshot path from a folder taken from the environment, a name made from the
 * local time and a counter for names already taken, creating nothing on disk.
 */
#include "platform/window/screenshot_path.hpp"

#include <cstdlib>
#include <filesystem>

#include "platform/log/log.hpp"

namespace dive {

std::string screenshotDirectory(const char* xdgDataHome, const char* home) {
    auto absolute = [](const char* v) { return v && v[0] == '/'; };
    std::filesystem::path base;
    if (absolute(xdgDataHome))
        base = xdgDataHome;
    else if (absolute(home))
        base = std::filesystem::path(home) / ".local" / "share";
    else
        return {};
    return (base / "reefdive" / "screenshots").string();
}

std::string screenshotFileName(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "reefdive-%Y-%m-%d_%H-%M-%S", &tm);
    return std::string(buf) + ".png";
}

std::string nextScreenshotPath() {
    std::string dir = screenshotDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) {
        logWarning(
            "screenshots: neither XDG_DATA_HOME nor HOME is an absolute folder; saving in the working "
            "folder");
        dir = "screenshots";
    }
    std::filesystem::path name = screenshotFileName(std::time(nullptr));
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    // The number goes on the original stem, so a third picture in one second ends in -3 and not
    // -2-3. With the error code, exists() answers false on a failure instead of throwing, which
    // ends the search.
    for (int n = 2; std::filesystem::exists(p, ec) && n < 1000; ++n)
        p = std::filesystem::path(dir) / (name.stem().string() + "-" + std::to_string(n) + ".png");
    return p.string();
}

}  // namespace dive

/*
 * Hands a web address to the desktop once webAddressProblem() accepts it, and returns whether that
 * worked while the reason for a failure goes to deviceWarning(). In headless mode nothing is
 * launched, and accepted addresses are collected in g_opened for openedUrls() to copy out. The
 * mode flag and that list are shared state, read and written under g_mutex.
 */
#include <cstdio>
#include <mutex>

#include "platform/device/device.hpp"
#include "platform/device/device_log.hpp"
#include "platform/device/system_device.hpp"
#include "platform/device/web_address.hpp"

namespace dive {
namespace {

std::mutex g_mutex;
bool g_headless = false;
std::vector<std::string> g_opened;

// A refused value may be anything; keep escape sequences out of the player's terminal and the log file.
std::string printable(std::string_view s) {
    std::string out;
    // The limit counts input bytes, and an escaped byte grows to four characters (0x1b becomes
    // \x1b), so the result can reach 800 characters plus the dots.
    for (char ch : s.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return s.size() > 200 ? out + "..." : out;
}

}  // namespace

bool Device::openUrl(std::string_view url) {
    if (auto problem = webAddressProblem(url)) {
        deviceWarning("not opening address \"" + printable(url) + "\": " + *problem);
        return false;
    }
    {
        // The lock ends with this block, so a slow desktop opener does not hold up other callers.
        std::lock_guard lock(g_mutex);
        if (g_headless) {
            g_opened.emplace_back(url);
            deviceLog("headless: would open " + std::string(url));
            return true;
        }
    }
    const std::string error = systemOpenUrl(std::string(url));
    if (!error.empty()) {
        deviceWarning("could not open " + std::string(url) + ": " + error);
        return false;
    }
    return true;
}

void Device::setHeadless(bool headless) {
    std::lock_guard lock(g_mutex);
    g_headless = headless;
}

bool Device::headless() {
    std::lock_guard lock(g_mutex);
    return g_headless;
}

std::vector<std::string> Device::openedUrls() {
    std::lock_guard lock(g_mutex);
    return g_opened;
}

void Device::clearOpenedUrls() {
    std::lock_guard lock(g_mutex);
    g_opened.clear();
}

}  // namespace dive

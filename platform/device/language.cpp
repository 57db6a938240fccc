#include "platform/device/device.hpp"

#include <cstdlib>
#include <mutex>

#include "platform/device/device_log.hpp"
#include "platform/device/locale_name.hpp"
#include "platform/device/system_device.hpp"

namespace dive {
namespace {

std::mutex g_mutex;
std::string g_override;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

bool Device::setLanguageOverride(std::string_view code) {
    std::lock_guard lock(g_mutex);
    if (code.empty()) {
        g_override.clear();
        return true;
    }
    auto parsed = languageFromLocaleName(code);
    if (!parsed) {
        deviceWarning("ignoring language \"" + std::string(code) + "\": expected a two-letter code such as en or ru");
        return false;
    }
    g_override = *parsed;
    return true;
}

// Asked afresh each time: it is cheap, and the game itself decides once per run.
std::string Device::language() {
    LanguageSources sources;
    {
        std::lock_guard lock(g_mutex);
        sources.override = g_override;
    }
    if (sources.override.empty()) {
        sources.lcAll = env("LC_ALL");
        sources.lcMessages = env("LC_MESSAGES");
        sources.lang = env("LANG");
        sources.languageList = env("LANGUAGE");
        // On a desktop the environment is the player's word; the system list speaks where there is none.
        if (environmentIsSilent(sources)) sources.preferred = systemPreferredLocales();
    }
    return resolveLanguage(sources);
}

}  // namespace dive

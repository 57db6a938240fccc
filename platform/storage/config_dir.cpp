#include "platform/storage/config_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace dive {
namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// $HOME first; a service started without one still has an entry in the password database.
std::string homeDir() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
    return "";
}

// Paths the player named explicitly may be relative; pin them to the start directory.
std::filesystem::path absolute(const std::string& p) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(p, ec);
    return ec ? std::filesystem::path(p) : abs;
}

}  // namespace

std::optional<std::filesystem::path> resolveConfigDir(const ConfigDirInputs& in) {
    if (!in.commandLine.empty()) return absolute(in.commandLine);
    if (!in.overrideEnv.empty()) return absolute(in.overrideEnv);
    const std::filesystem::path xdg(in.xdgConfigHome);
    if (!in.xdgConfigHome.empty() && xdg.is_absolute()) return xdg / "reefdive";
    const std::filesystem::path home(in.home);
    if (!in.home.empty() && home.is_absolute()) return home / ".config" / "reefdive";
    return std::nullopt;
}

ConfigDirInputs configDirInputsFromEnvironment(const std::string& commandLine) {
    return {commandLine, env("REEFDIVE_CONFIG_DIR"), env("XDG_CONFIG_HOME"), homeDir()};
}

}  // namespace dive

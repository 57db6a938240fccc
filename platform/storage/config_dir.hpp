#pragma once
// Where the settings file lives. In order: --config-dir, $REEFDIVE_CONFIG_DIR, $XDG_CONFIG_HOME/reefdive,
// ~/.config/reefdive. Empty or relative XDG values count as unset, following the XDG base directory rules.
#include <filesystem>
#include <optional>
#include <string>

namespace dive {

struct ConfigDirInputs {
    std::string commandLine;    // --config-dir, empty when not given
    std::string overrideEnv;    // $REEFDIVE_CONFIG_DIR
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME
    std::string home;           // $HOME, or the password database when that is unset
};

// Empty when there is nowhere to put the file (no usable XDG value and no home directory).
std::optional<std::filesystem::path> resolveConfigDir(const ConfigDirInputs& in);

// The same from this process's environment.
ConfigDirInputs configDirInputsFromEnvironment(const std::string& commandLine);

}  // namespace dive

#pragma once
// The persistent key -> 32-bit integer store. A key never written reads 0. Values live in memory; only save()
// writes them, atomically, to <config dir>/settings.json. Nothing here ever stops the game: an unusable
// directory or a damaged file gives a warning and the store keeps working in memory. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage/settings_file.hpp"

namespace dive {

class SettingsStore {
public:
    // In memory only until open().
    SettingsStore() = default;
    // Same as open(dir).
    explicit SettingsStore(const std::filesystem::path& dir);

    // The process-wide store the game reads; the app opens it at start-up.
    static SettingsStore& instance();

    // Binds the store to dir/settings.json and loads it, replacing the values in memory. A damaged file is moved
    // to settings.json.damaged-<UTC time> and the store starts empty. Returns false (after a warning) when the
    // directory cannot be created or the file cannot be read; the store then works in memory.
    bool open(const std::filesystem::path& dir);
    // open() on the directory chosen from --config-dir (may be empty), $REEFDIVE_CONFIG_DIR and the XDG rules.
    bool openDefault(const std::string& commandLineDir = {});

    int32_t get(std::string_view key) const;
    bool has(std::string_view key) const;
    // Rejects (with a warning, returning false) a key that is empty, too long or has control or non-ASCII bytes.
    bool set(std::string_view key, int32_t value);
    // Writes all values if any changed since the last load or save. Returns whether the disk now holds them.
    bool save();

    // Whether save() will try to write the file: false while in memory only, and while a file we could not read
    // or set aside is being left alone for this run.
    bool persistent() const { return mode_ == Mode::File; }
    // Empty while in memory only.
    const std::filesystem::path& filePath() const { return path_; }
    const SettingsValues& values() const { return values_; }

private:
    enum class Mode {
        Memory,  // nowhere to write
        File,    // saves go to path_
        Held,    // a file is there that we could not read or set aside: never overwrite it this run
    };
    bool acceptKey(std::string_view key) const;
    void load();
    void setAside(const std::string& problem);
    void warnOnce(const std::string& text);

    SettingsValues values_;
    std::filesystem::path path_;
    Mode mode_ = Mode::Memory;
    bool dirty_ = false;
    std::string lastWarning_;
};

}  // namespace dive

/*
 * Keeps the settings in memory and moves them to and from settings.json. Opening clears the old
 * state, reads the file and settles a mode: File lets saves write, Held protects a file that could
 * not be read or moved aside, and Memory means there is no path to write to. Changes touch only
 * the map and a dirty flag; nothing reaches the disk until a save, which replaces the whole file.
 */
#include "platform/storage/settings_store.hpp"

#include <cstring>
#include <ctime>

#include "platform/io/bounded_file.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/config_dir.hpp"
#include "platform/storage/settings_key.hpp"
#include "platform/storage/storage_log.hpp"

namespace dive {
namespace {

constexpr const char* kFileName = "settings.json";
constexpr const char* kMemoryOnly = "settings will only last until the game quits";
// Ours are a few hundred bytes; anything near this is not a settings file.
constexpr size_t kMaxFileSize = 1 << 20;

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

SettingsStore::SettingsStore(const std::filesystem::path& dir) { open(dir); }

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

bool SettingsStore::open(const std::filesystem::path& dir) {
    values_.clear();
    dirty_ = false;
    lastWarning_.clear();
    path_ = dir / kFileName;
    // Set before loading, which may change it to Held; the return value at the end reports that. A
    // damaged file that was moved aside leaves File in place, so opening still succeeds.
    mode_ = Mode::File;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        // Saves will try again: the directory may appear (a removable drive, a fixed permission).
        warnOnce("cannot create settings directory " + dir.string() + ": " + ec.message() + "; " + kMemoryOnly);
        return false;
    }
    // Clears what writers killed mid-save left behind; temporaries of processes still running are
    // kept.
    removeStaleTemporaries(path_);
    load();
    return mode_ == Mode::File;
}

bool SettingsStore::openDefault(const std::string& commandLineDir) {
    const auto dir = resolveConfigDir(configDirInputsFromEnvironment(commandLineDir));
    if (!dir) {
        values_.clear();
        dirty_ = false;
        path_.clear();
        mode_ = Mode::Memory;
        warnOnce(std::string("no settings directory: neither XDG_CONFIG_HOME nor a home directory is set; ") +
                 kMemoryOnly);
        return false;
    }
    return open(*dir);
}

void SettingsStore::load() {
    BoundedRead read = readBoundedFile(path_, kMaxFileSize);
    switch (read.status) {
        case BoundedRead::Status::Missing: return;  // a fresh install
        case BoundedRead::Status::Failed:
            // Held makes every save return false, so a file that may hold good settings is not
            // overwritten with defaults.
            mode_ = Mode::Held;
            warnOnce("cannot read settings file " + path_.string() + ": " + std::strerror(read.err) +
                     "; leaving it as it is, " + kMemoryOnly);
            return;
        case BoundedRead::Status::NotRegular:
            // A named pipe or a device is nobody's damaged settings: not ours to move, and saving over it would
            // replace what someone put there.
            mode_ = Mode::Held;
            warnOnce("cannot read settings file " + path_.string() + ": it " + read.problem + "; leaving it as it is, " +
                     kMemoryOnly);
            return;
        case BoundedRead::Status::TooLarge:
            // Once the file has been moved, the mode is still File and the next save of a change
            // writes a new one in its place.
            setAside("it is larger than " + std::to_string(kMaxFileSize) + " bytes");
            return;
        case BoundedRead::Status::Ok: break;
    }
    const std::string& text = read.text;
    ParsedSettings parsed = parseSettingsText(text);
    // A single bad entry condemns the whole file: the values stay empty and the player's text is
    // kept aside.
    if (!parsed.ok()) {
        setAside(parsed.problem);
        return;
    }
    values_ = std::move(parsed.values);
}

// The player's file is never deleted: it goes next to the new one, where it can be mended by hand.
void SettingsStore::setAside(const std::string& problem) {
    const std::string base = path_.string() + ".damaged-" + utcStamp();
    std::filesystem::path target = base;
    std::error_code ec;
    // Two files set aside within the same second would get the same name, and a rename replaces an
    // existing file silently. Suffixes from -2 up to -99 are tried to find a free one.
    for (int n = 2; std::filesystem::exists(target, ec) && n < 100; ++n) target = base + "-" + std::to_string(n);
    std::filesystem::rename(path_, target, ec);
    // The rename overwrites whatever exists() left in ec, so this tests the move alone.
    if (ec) {
        mode_ = Mode::Held;
        warnOnce("settings file " + path_.string() + " is damaged (" + problem + ") and could not be moved aside (" +
                 ec.message() + "); starting from defaults, " + kMemoryOnly);
        return;
    }
    warnOnce("settings file " + path_.string() + " is damaged (" + problem + "); moved it to " + target.string() +
             " and starting from defaults");
}

// Rejections bypass warnOnce(), so each use of a bad key is logged and the last remembered file
// warning stays as it was.
bool SettingsStore::acceptKey(std::string_view key) const {
    if (auto problem = settingsKeyProblem(key)) {
        storageWarning("settings: rejected key " + quotedKey(key) + ": " + *problem);
        return false;
    }
    return true;
}

// An absent or rejected key reads as 0, the same as a stored 0; has() tells a stored 0 from an
// absent key.
int32_t SettingsStore::get(std::string_view key) const {
    if (!acceptKey(key)) return 0;
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool SettingsStore::has(std::string_view key) const {
    return acceptKey(key) && values_.find(key) != values_.end();
}

bool SettingsStore::set(std::string_view key, int32_t value) {
    if (!acceptKey(key)) return false;
    const auto it = values_.find(key);
    // A new key marks the store dirty even when its value is 0, because has() answers differently
    // from now on.
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        dirty_ = true;
    } else if (it->second != value) {
        // Setting the value already held leaves the store clean, so the next save need not rewrite
        // the file.
        it->second = value;
        dirty_ = true;
    }
    return true;
}

bool SettingsStore::save() {
    if (mode_ != Mode::File) {
        // Held has already warned while loading. Memory warns only when there are changes to lose.
        if (mode_ == Mode::Memory && dirty_) warnOnce(std::string("settings not saved: ") + kMemoryOnly);
        return false;
    }
    if (!dirty_) return true;
    std::error_code ec;
    // Repeated here because the directory may have been missing at opening, or removed since.
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        warnOnce("cannot create settings directory " + path_.parent_path().string() + ": " + ec.message() +
                 "; settings not saved");
        return false;
    }
    if (auto failure = writeFileAtomically(path_, formatSettingsText(values_))) {
        warnOnce("settings not saved: " + *failure);
        return false;
    }
    // Cleared only after the write succeeded, so a failed save is tried again by the next one.
    // Forgetting the last warning lets the same trouble be reported if it comes back.
    dirty_ = false;
    lastWarning_.clear();
    return true;
}

// A directory that stays unusable would otherwise repeat the same line at every save.
void SettingsStore::warnOnce(const std::string& text) {
    // Only the latest text is remembered: two different warnings that alternate are both logged
    // each time.
    if (text == lastWarning_) return;
    lastWarning_ = text;
    storageWarning(text);
}

}  // namespace dive

/*
 * Checks SettingsStore in normal use and when the file system gets in the way. Values live in
 * memory: set and get work there at once, and only save brings them to settings.json, so a second
 * store on the same directory is used to see what was really written. Opening a directory replaces
 * what is in memory. A store whose open failed is not persistent: it keeps its values, but save
 * returns false. Captured warnings show that trouble is reported, with its reason.
 */
#include "platform/storage/settings_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/storage/atomic_file.hpp"
#include "storage_test_support.hpp"

namespace dive {
namespace {

using test::CapturedWarnings;
using test::FilesStartingWith;
using test::ReadFile;
using test::ScratchDir;

// The ends of the stored type's range, used to check that nothing is narrowed on the way to the
// file and back.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(SettingsStore, FreshInstallReadsZeroAndWritesNothingUntilSaved) {
    ScratchDir dir;
    CapturedWarnings warnings;
    SettingsStore store(dir.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.filePath(), dir.path() / "settings.json");
    for (const char* key : {"levelsplayed", "apprated", "soundoff", "divesLeft", "disabletutorial"}) {
        // get cannot tell a missing key from a stored 0, so has is checked as well.
        EXPECT_EQ(store.get(key), 0) << key;
        EXPECT_FALSE(store.has(key)) << key;
    }
    EXPECT_FALSE(std::filesystem::exists(store.filePath()));
    EXPECT_TRUE(warnings.lines().empty()) << warnings.all();
}

TEST(SettingsStore, CreatesMissingDirectories) {
    ScratchDir dir;
    // Three levels are missing, so creating just the last one would not do.
    const auto nested = dir.path() / "a" / "b" / "reefdive";
    SettingsStore store(nested);
    ASSERT_TRUE(store.set("soundoff", 1));
    ASSERT_TRUE(store.save());
    EXPECT_EQ(SettingsStore(nested).get("soundoff"), 1);
}

TEST(SettingsStore, ValuesSurviveAReopenExactly) {
    ScratchDir dir;
    const SettingsValues written = {{"levelsplayed", 12}, {"apprated", -1}, {"soundoff", 1},
                                    {"divesLeft", 0},     {"low", kMin},    {"high", kMax}};
    {
        // The block ends this store's life before the file is read again, so the values can come
        // only from disk.
        SettingsStore store(dir.path());
        for (const auto& [k, v] : written) ASSERT_TRUE(store.set(k, v));
        ASSERT_TRUE(store.save());
    }
    SettingsStore again(dir.path());
    EXPECT_EQ(again.values(), written);
    EXPECT_TRUE(again.has("divesLeft"));  // stored as 0, which is not the same as absent
    EXPECT_FALSE(again.has("disabletutorial"));

    // The file is plain JSON a player can read.
    const auto doc = nlohmann::json::parse(ReadFile(again.filePath()));
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.at("apprated").get<int>(), -1);
    // Read as int64_t so that a number that had grown past 32 bits would show.
    EXPECT_EQ(doc.at("low").get<int64_t>(), kMin);
}

TEST(SettingsStore, NothingReachesTheFileWithoutSave) {
    ScratchDir dir;
    {
        SettingsStore store(dir.path());
        store.set("levelsplayed", 3);
        ASSERT_TRUE(store.save());
        // These two changes are dropped when the store goes out of scope: its destructor does not
        // save.
        store.set("levelsplayed", 4);
        store.set("apprated", -1);
    }
    SettingsStore again(dir.path());
    EXPECT_EQ(again.get("levelsplayed"), 3);
    EXPECT_FALSE(again.has("apprated"));
}

TEST(SettingsStore, SavingWithoutChangesLeavesTheValuesAsTheyWere) {
    ScratchDir dir;
    const SettingsValues written = {{"levelsplayed", 7}, {"apprated", 1}, {"soundoff", 0},
                                    {"divesLeft", 0},    {"disabletutorial", 1}};
    {
        SettingsStore store(dir.path());
        for (const auto& [k, v] : written) store.set(k, v);
        ASSERT_TRUE(store.save());
    }
    const std::string before = ReadFile(dir.path() / "settings.json");

    SettingsStore store(dir.path());
    EXPECT_TRUE(store.save());
    // The game's pattern: set every key to what it loaded, then save.
    for (const auto& [k, v] : written) store.set(k, store.get(k));
    EXPECT_TRUE(store.save());

    // The comparison is of bytes, so key order and layout must be stable too, not just the values.
    EXPECT_EQ(ReadFile(dir.path() / "settings.json"), before);
    EXPECT_EQ(SettingsStore(dir.path()).values(), written);
}

TEST(SettingsStore, OpenReplacesWhatWasInMemory) {
    ScratchDir dir;
    {
        SettingsStore store(dir.path() / "one");
        store.set("soundoff", 1);
        store.save();
    }
    SettingsStore store;
    EXPECT_FALSE(store.persistent());
    // Set before any open, so it lives in memory alone; open discards it rather than merging it
    // with the file.
    store.set("levelsplayed", 9);
    ASSERT_TRUE(store.open(dir.path() / "one"));
    EXPECT_EQ(store.values(), (SettingsValues{{"soundoff", 1}}));
}

struct BadKeyCase {
    const char* label;
    std::string key;
    const char* reason;
};

class SettingsStoreBadKey : public ::testing::TestWithParam<BadKeyCase> {};

TEST_P(SettingsStoreBadKey, IsRejectedWithAReasonAndStoresNothing) {
    const auto& c = GetParam();
    ScratchDir dir;
    SettingsStore store(dir.path());
    store.set("soundoff", 1);
    ASSERT_TRUE(store.save());

    // Capture starts after the good save, so the first line comes from the rejected set.
    CapturedWarnings warnings;
    EXPECT_FALSE(store.set(c.key, 5));
    // Asking for a bad key does not throw; it reads like a missing one.
    EXPECT_EQ(store.get(c.key), 0);
    EXPECT_FALSE(store.has(c.key));
    ASSERT_FALSE(warnings.lines().empty());
    EXPECT_NE(warnings.lines().front().find(c.reason), std::string::npos) << warnings.all();
    EXPECT_NE(warnings.lines().front().find("rejected key"), std::string::npos) << warnings.all();
    // A raw control byte never reaches the log.
    for (const auto& line : warnings.lines())
        for (char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << line;

    // The rejected key must not block later saves or disturb the value already stored.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(SettingsStore(dir.path()).values(), (SettingsValues{{"soundoff", 1}}));
}

// Positions count from 0: "sound" fills 0 to 4, so the control byte after it is at 5. NulByte
// passes a length of 3, as the text would otherwise end after the first letter. TooLong is one
// character over the limit, and the next test accepts a key of exactly 64.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsStoreBadKey,
    ::testing::Values(BadKeyCase{"Empty", "", "empty"},
                      BadKeyCase{"ControlInside", std::string("sound\x01off"), "control character at position 5"},
                      BadKeyCase{"Newline", "soundoff\n", "control character at position 8"},
                      BadKeyCase{"NulByte", std::string("a\0b", 3), "control character at position 1"},
                      BadKeyCase{"Delete", "\x7f", "control character at position 0"},
                      BadKeyCase{"NonAscii", "\xd0\xba\xd0\xbb", "non-ASCII byte at position 0"},
                      BadKeyCase{"TooLong", std::string(65, 'k'), "longer than 64"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(SettingsStore, AcceptsTheKeysTheGameUses) {
    SettingsStore store;
    const std::vector<std::string> keys = {"levelsplayed", "apprated", "soundoff", "divesLeft", "disabletutorial",
                                           std::string(64, 'k')};
    for (const auto& key : keys)
        EXPECT_TRUE(store.set(key, 1)) << key;
}

TEST(SettingsStore, UncreatableDirectoryWarnsAndKeepsWorkingInMemory) {
    ScratchDir dir;
    test::WriteFile(dir.path() / "plain-file", "x");
    // A plain file stands where a parent directory is needed, so creation fails even for root,
    // whom permissions would not stop.
    const auto impossible = dir.path() / "plain-file" / "reefdive";

    CapturedWarnings warnings;
    SettingsStore store;
    EXPECT_FALSE(store.open(impossible));
    ASSERT_EQ(warnings.lines().size(), 1u);
    EXPECT_NE(warnings.lines()[0].find(impossible.string()), std::string::npos) << warnings.all();

    EXPECT_TRUE(store.set("levelsplayed", 2));
    EXPECT_EQ(store.get("levelsplayed"), 2);
    EXPECT_FALSE(store.save());
    const size_t afterFirstSave = warnings.lines().size();
    // Changed again so that the second save has something to write and fails anew.
    store.set("levelsplayed", 3);
    EXPECT_FALSE(store.save());
    // The same trouble is reported once, not at every save.
    EXPECT_EQ(warnings.lines().size(), afterFirstSave);
    EXPECT_EQ(store.get("levelsplayed"), 3);
}

// Unlike damaged contents, which are moved aside, a path that cannot be read as a file makes open
// return false and stays untouched.
TEST(SettingsStore, UnreadableSettingsPathIsLeftAlone) {
    // Something we cannot read in place of the file (root reads anything, so a directory), and a named pipe, which
    // a blocking open would wait on for ever.
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"directory", [](const auto& p) { std::filesystem::create_directories(p / "keep-me"); }, "is a directory"},
        {"named pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a named pipe"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const auto file = dir.path() / "settings.json";
        c.make(file);

        CapturedWarnings warnings;
        SettingsStore store;
        EXPECT_FALSE(store.open(dir.path())) << c.label;
        EXPECT_FALSE(store.persistent()) << c.label;
        ASSERT_FALSE(warnings.lines().empty()) << c.label;
        EXPECT_NE(warnings.all().find("cannot read settings file " + file.string()), std::string::npos) << warnings.all();
        EXPECT_NE(warnings.all().find(c.reason), std::string::npos) << warnings.all();

        store.set("soundoff", 1);
        // A save here would have to replace the entry that could not be read, so it is refused and
        // the value stays in memory.
        EXPECT_FALSE(store.save()) << c.label;
        EXPECT_EQ(store.get("soundoff"), 1) << c.label;
        // Left exactly where and what it was.
        const auto status = std::filesystem::symlink_status(file);
        // The expected type is picked by label, so renaming the directory case means changing this
        // line too. symlink_status looks at the entry itself without opening it, so the pipe
        // cannot block here.
        EXPECT_EQ(status.type(), std::string(c.label) == "directory" ? std::filesystem::file_type::directory
                                                                     : std::filesystem::file_type::fifo)
            << c.label;
        EXPECT_TRUE(FilesStartingWith(dir.path(), "settings.json.damaged-").empty()) << c.label;
    }
}

TEST(SettingsStore, FailedReplaceKeepsValuesAndRetriesLater) {
    ScratchDir dir;
    SettingsStore store(dir.path());
    store.set("levelsplayed", 1);
    ASSERT_TRUE(store.save());

    // The file is swapped for a directory behind our back: rename over it must fail.
    std::filesystem::remove(dir.path() / "settings.json");
    std::filesystem::create_directories(dir.path() / "settings.json" / "x");
    CapturedWarnings warnings;
    store.set("levelsplayed", 2);
    EXPECT_FALSE(store.save());
    EXPECT_NE(warnings.all().find("settings not saved"), std::string::npos) << warnings.all();
    // A failed rename must also clean up the temporary it was going to move.
    EXPECT_TRUE(test::FilesStartingWith(dir.path(), ".settings.json.tmp").empty());

    // With the obstacle gone the same store must write 2. Had the failed save cleared the changed
    // state, the next one would write nothing and the reopened store would read 0.
    std::filesystem::remove_all(dir.path() / "settings.json");
    EXPECT_TRUE(store.save());  // still dirty, so it writes now
    EXPECT_EQ(SettingsStore(dir.path()).get("levelsplayed"), 2);
}

TEST(SettingsStore, OpenRemovesTemporariesOfDeadWritersOnly) {
    ScratchDir dir;
    // The child exists only to give a process id that is known to have ended. _exit skips the exit
    // handlers inherited from the test program, and waitpid has to come before the store opens, as
    // an unreaped child still counts as an existing process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    const auto file = dir.path() / "settings.json";
    const auto dead = atomicTemporaryPath(file, child);
    // The parent of the test process is still running, so a temporary under its id may belong to a
    // save in progress and has to stay.
    const auto alive = atomicTemporaryPath(file, getppid());
    test::WriteFile(dead, "{\"levelsplayed\": ");
    test::WriteFile(alive, "{}");

    SettingsStore store(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(alive));
}

}  // namespace
}  // namespace dive

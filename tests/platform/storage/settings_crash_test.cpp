// A writer killed at random instants must leave the settings file holding one whole save: the old values or the
// new ones. The child saves all five keys equal to a rising counter, so any mix of two saves shows up at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/storage/settings_store.hpp"
#include "storage_test_support.hpp"

namespace dive {
namespace {

const std::vector<std::string> kKeys = {"levelsplayed", "apprated", "soundoff", "divesLeft", "disabletutorial"};

[[noreturn]] void SaveForever(const std::filesystem::path& dir, int readyFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
    SettingsStore store(dir);
    int32_t n = store.get(kKeys[0]);
    for (int i = 0; i < 1'000'000; ++i) {
        ++n;
        for (const auto& k : kKeys) store.set(k, n);
        if (!store.save()) _exit(3);
        if (i == 0) {
            const char one = 1;
            if (write(readyFd, &one, 1) != 1) _exit(4);
        }
    }
    _exit(0);
}

// Reads the file the way a suspicious outsider would: plain JSON, nothing from the store.
int32_t ConsistentCounter(const std::filesystem::path& file) {
    const auto doc = nlohmann::json::parse(test::ReadFile(file));  // throws on a torn file
    EXPECT_EQ(doc.size(), kKeys.size()) << doc.dump();
    const auto first = doc.at(kKeys[0]).get<int32_t>();
    for (const auto& k : kKeys) EXPECT_EQ(doc.at(k).get<int32_t>(), first) << doc.dump();
    return first;
}

TEST(SettingsCrash, KillDuringSaveLeavesOneWholeSet) {
    test::ScratchDir dir;
    const auto file = dir.path() / "settings.json";
    std::mt19937 rng(1234567u);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    constexpr int kKills = 200;
    int32_t last = 0;
    int killedWithTemporary = 0;

    for (int round = 0; round < kKills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            SaveForever(dir.path(), ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        const ssize_t got = read(ready[0], &byte, 1);  // the child finished its first save
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "writer stopped before its first save, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        if (!test::FilesStartingWith(dir.path(), ".settings.json.tmp-").empty()) ++killedWithTemporary;
        ASSERT_TRUE(std::filesystem::exists(file)) << "round " << round;
        int32_t counter = 0;
        ASSERT_NO_THROW(counter = ConsistentCounter(file)) << "round " << round << ":\n" << test::ReadFile(file);
        // Every child completed at least one save past what it loaded, and no completed save is ever lost.
        ASSERT_GT(counter, last) << "round " << round;
        last = counter;
    }
    std::printf("%d kills, %d of them mid-write (temporary left behind), last counter %d\n", kKills,
                killedWithTemporary, last);

    // The game after the crash: sees the last whole set, tidies up, sets nothing aside.
    test::CapturedWarnings warnings;
    SettingsStore store(dir.path());
    for (const auto& k : kKeys) EXPECT_EQ(store.get(k), last) << k;
    EXPECT_TRUE(warnings.lines().empty()) << warnings.all();
    EXPECT_TRUE(test::FilesStartingWith(dir.path(), ".settings.json.tmp-").empty());
    EXPECT_TRUE(test::FilesStartingWith(dir.path(), "settings.json.damaged-").empty());
}

}  // namespace
}  // namespace dive

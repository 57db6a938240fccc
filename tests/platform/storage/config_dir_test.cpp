/*
 * Checks which directory the settings go to. resolveConfigDir is tested on four given strings,
 * then SettingsStore::openDefault on real environment variables, which ScopedEnv sets for the
 * test. An explicit choice beats the standard locations, and with no usable directory the store
 * works in memory only.
 */
#include "platform/storage/config_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/storage/settings_store.hpp"
#include "storage_test_support.hpp"
#include "support/scoped_env.hpp"

namespace dive {
namespace {
using test::ScopedEnv;

// The inputs run from strongest to weakest: command line, override variable, XDG directory, home.
// An expected nullopt means that none is usable.
struct DirCase {
    const char* label;
    ConfigDirInputs in;
    std::optional<std::string> expected;
};

class ConfigDirChoice : public ::testing::TestWithParam<DirCase> {};

TEST_P(ConfigDirChoice, FollowsTheOrderOfPrecedence) {
    const auto& c = GetParam();
    const auto got = resolveConfigDir(c.in);
    if (!c.expected) {
        EXPECT_FALSE(got.has_value()) << *got;
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->string(), *c.expected);
}

// The two explicit sources are taken as they stand, while XDG gets /reefdive added and home
// /.config/reefdive. A relative XDG or home path counts as unset, so the choice falls through to
// the next source.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ConfigDirChoice,
    ::testing::Values(
        DirCase{"CommandLineWins", {"/opt/cli", "/opt/env", "/xdg", "/home/p"}, "/opt/cli"},
        DirCase{"OverrideEnvironmentNext", {"", "/opt/env", "/xdg", "/home/p"}, "/opt/env"},
        DirCase{"XdgConfigHome", {"", "", "/xdg", "/home/p"}, "/xdg/reefdive"},
        DirCase{"RelativeXdgIsUnset", {"", "", "xdg/rel", "/home/p"}, "/home/p/.config/reefdive"},
        DirCase{"EmptyXdgIsUnset", {"", "", "", "/home/p"}, "/home/p/.config/reefdive"},
        DirCase{"NowhereAtAll", {"", "", "", ""}, std::nullopt},
        DirCase{"RelativeHomeIsUnusable", {"", "", "", "home"}, std::nullopt},
        DirCase{"RelativeXdgAndNoHome", {"", "", "./cfg", ""}, std::nullopt}),
    [](const auto& p) { return std::string(p.param.label); });

// Relative paths do count from the explicit sources, where they are resolved against the working
// directory.
TEST(ConfigDirChoice, ExplicitRelativeDirectoriesAreMadeAbsolute) {
    const auto cwd = std::filesystem::current_path();
    EXPECT_EQ(*resolveConfigDir({"my-config", "", "", ""}), cwd / "my-config");
    EXPECT_EQ(*resolveConfigDir({"", "env-config", "", ""}), cwd / "env-config");
}

TEST(ConfigDirChoice, OpenDefaultReadsThisProcessEnvironment) {
    test::ScratchDir dir;
    const auto xdg = dir.path() / "xdg";
    const auto over = dir.path() / "override";
    const auto cli = dir.path() / "cli";
    ScopedEnv env;
    env.set("XDG_CONFIG_HOME", xdg.c_str());
    // Cleared so that a value in the developer's own shell cannot win over the XDG path.
    env.set("REEFDIVE_CONFIG_DIR", nullptr);

    SettingsStore store;
    ASSERT_TRUE(store.openDefault());
    EXPECT_EQ(store.filePath(), xdg / "reefdive" / "settings.json");

    // XDG_CONFIG_HOME stays set, here and in the next step, so the stronger source has to win, not
    // merely be found.
    env.set("REEFDIVE_CONFIG_DIR", over.c_str());
    ASSERT_TRUE(store.openDefault());
    EXPECT_EQ(store.filePath(), over / "settings.json");

    ASSERT_TRUE(store.openDefault(cli.string()));
    EXPECT_EQ(store.filePath(), cli / "settings.json");
}

TEST(ConfigDirChoice, NoDirectoryAtAllMeansMemoryOnlyWithAWarning) {
    ScopedEnv env;
    env.set("REEFDIVE_CONFIG_DIR", nullptr);
    env.set("XDG_CONFIG_HOME", "relative/only");
    env.set("HOME", "also-relative");
    // HOME is set (if useless), so the password database is not asked.
    test::CapturedWarnings warnings;
    SettingsStore store;
    EXPECT_FALSE(store.openDefault());
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.filePath().empty());
    ASSERT_EQ(warnings.lines().size(), 1u);
    EXPECT_NE(warnings.lines()[0].find("no settings directory"), std::string::npos) << warnings.all();
    // Without a directory, values are still accepted and read back; it is save that reports false.
    EXPECT_TRUE(store.set("soundoff", 1));
    EXPECT_EQ(store.get("soundoff"), 1);
    EXPECT_FALSE(store.save());
}

}  // namespace
}  // namespace dive

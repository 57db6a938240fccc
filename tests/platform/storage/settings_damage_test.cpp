/*
 * Checks what happens when the settings file exists but its contents cannot be used. A test writes
 * the text first and then opens a SettingsStore on the directory, because reading the file and
 * moving it aside happen at open. For a damaged file the store starts empty, the old bytes stay
 * under a name beginning with settings.json.damaged-, and a warning gives the reason. The edge
 * tests cover numbers that are just valid, repeated damage and a file that is too big.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/storage/settings_store.hpp"
#include "storage_test_support.hpp"

namespace dive {
namespace {

using test::CapturedWarnings;
using test::FilesStartingWith;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// contents is a std::string, not a C string, since a damaged file may hold NUL bytes.
struct DamageCase {
    const char* label;
    std::string contents;
    const char* reason;
};

class SettingsDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(SettingsDamage, FileIsSetAsideReportedAndTheGameStartsFromDefaults) {
    const auto& c = GetParam();
    ScratchDir dir;
    const auto file = dir.path() / "settings.json";
    WriteFile(file, c.contents);

    CapturedWarnings warnings;
    SettingsStore store;
    // Damage is not a failure to open: with the bad file out of the way the directory is usable,
    // so the store is persistent.
    EXPECT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.get("levelsplayed"), 0);

    // Moved aside whole, never deleted.
    EXPECT_FALSE(std::filesystem::exists(file));
    // Searched by prefix, as the rest of the name differs between copies.
    const auto aside = FilesStartingWith(dir.path(), "settings.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.contents);

    ASSERT_EQ(warnings.lines().size(), 1u) << warnings.all();
    const std::string& w = warnings.lines()[0];
    EXPECT_NE(w.find(file.string()), std::string::npos) << w;
    EXPECT_NE(w.find(aside[0].string()), std::string::npos) << w;
    EXPECT_NE(w.find(c.reason), std::string::npos) << w;

    // The next save starts a fresh file and leaves the damaged one for the player.
    store.set("soundoff", 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(SettingsStore(dir.path()).values(), (SettingsValues{{"soundoff", 1}}));
    EXPECT_EQ(ReadFile(aside[0]), c.contents);
}

// Garbage gives its length of 10 because it begins with a NUL byte, which would otherwise end the
// text at once. 2147483648 and -2147483649 are one step outside int32_t. DeepNesting is
// well-formed with an array on top, so its reason shows that depth is reported ahead of the
// top-level type. ControlKey escapes the character in the JSON and expects it back in the warning
// as visible text.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsDamage,
    ::testing::Values(
        DamageCase{"Truncated", "{\"levelsplayed\": 3, \"sound", "not valid JSON"},
        DamageCase{"Empty", "", "not valid JSON"},
        DamageCase{"Garbage", std::string("\x00\xff\x13garbage", 10), "not valid JSON"},
        DamageCase{"TrailingText", "{\"soundoff\": 1} and more", "not valid JSON"},
        DamageCase{"TopLevelArray", "[1, 2, 3]", "the top level is an array"},
        DamageCase{"TopLevelNumber", "42", "the top level is a number"},
        DamageCase{"StringValue", "{\"soundoff\": \"1\"}", "\"soundoff\" is a string, not an integer"},
        DamageCase{"FractionValue", "{\"levelsplayed\": 1.5}", "\"levelsplayed\" is a fractional number"},
        DamageCase{"BooleanValue", "{\"soundoff\": true}", "\"soundoff\" is a boolean"},
        DamageCase{"NullValue", "{\"apprated\": null}", "\"apprated\" is null"},
        DamageCase{"NestedValue", "{\"apprated\": {\"v\": 1}}", "\"apprated\" is an object"},
        DamageCase{"AboveInt32", "{\"levelsplayed\": 2147483648}", "2147483648, outside the 32-bit range"},
        DamageCase{"BelowInt32", "{\"apprated\": -2147483649}", "-2147483649, outside the 32-bit range"},
        DamageCase{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'), "nest deeper than 8 levels"},
        DamageCase{"HugeUnsigned", "{\"levelsplayed\": 18446744073709551615}", "outside the 32-bit range"},
        DamageCase{"EmptyKey", "{\"\": 1}", "bad key \"\": the key is empty"},
        DamageCase{"ControlKey", "{\"a\\u0001\": 1}", "bad key \"a\\x01\""},
        // One good value does not save a file with a bad one: half a file is no file.
        DamageCase{"OneBadAmongGood", "{\"levelsplayed\": 4, \"soundoff\": \"off\"}", "\"soundoff\" is a string"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(SettingsDamageEdges, ExtremeButValidNumbersAreKept) {
    ScratchDir dir;
    // Both ends of the int32_t range are accepted, and for the repeated key c the last value wins.
    WriteFile(dir.path() / "settings.json", "{\"a\": 2147483647, \"b\": -2147483648, \"c\": 0, \"c\": 5}");
    CapturedWarnings warnings;
    SettingsStore store(dir.path());
    EXPECT_EQ(store.values(), (SettingsValues{{"a", 2147483647}, {"b", -2147483648}, {"c", 5}}));
    EXPECT_TRUE(warnings.lines().empty()) << warnings.all();
    EXPECT_TRUE(FilesStartingWith(dir.path(), "settings.json.damaged-").empty());
}

TEST(SettingsDamageEdges, RepeatedDamageKeepsEveryCopy) {
    ScratchDir dir;
    CapturedWarnings warnings;
    for (const char* text : {"first broken", "second broken", "third broken"}) {
        WriteFile(dir.path() / "settings.json", text);
        // Opening alone moves the file aside, which frees the name for the next round. Three
        // copies in quick succession must get three different names.
        SettingsStore store(dir.path());
    }
    const auto aside = FilesStartingWith(dir.path(), "settings.json.damaged-");
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (const auto& p : aside) contents.insert(ReadFile(p));
    EXPECT_EQ(contents, (std::set<std::string>{"first broken", "second broken", "third broken"}));
}

TEST(SettingsDamageEdges, OversizedFileIsSetAside) {
    ScratchDir dir;
    // 2 << 20 is 2 MiB of padding. A string value would be refused too, so the warning text is
    // checked below to show that the size was the reason.
    WriteFile(dir.path() / "settings.json", "{\"a\": 1, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}");
    CapturedWarnings warnings;
    SettingsStore store(dir.path());
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(FilesStartingWith(dir.path(), "settings.json.damaged-").size(), 1u);
    EXPECT_NE(warnings.all().find("larger than"), std::string::npos) << warnings.all();
}

}  // namespace
}  // namespace dive

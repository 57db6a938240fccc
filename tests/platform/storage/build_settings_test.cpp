/*
 * Checks that build settings are read in full from JSON and that bad ones are refused with a
 * BuildSettingsError naming the place. parse takes text plus a name to use in messages, while load
 * takes a path. The bad-field cases start from one good document, break a single field and send
 * the result through parse, so the message can only be about that field.
 */
#include "platform/storage/build_settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "storage_test_support.hpp"

namespace dive {
namespace {

// Base document for the tests below. The bad cases rely on its three quality levels, which make
// 0..2 the valid range for defaultQuality, and on its gameId, which error messages are searched
// for.
const char* kGood = R"({
  "ads": {"gameId": "9081726", "testMode": true},
  "storeUrl": "https://play.example.invalid/store/apps/details?id=reefdive",
  "qualityLevels": ["Low", "Medium", "High"],
  "defaultQuality": 2
})";

// Pins values of the real asset, so a change to its store address, quality levels or test mode
// must be made here too.
TEST(BuildSettings, TheShippedFileLoads) {
    const auto path = std::filesystem::path(REEFDIVE_SOURCE_DIR) / "assets" / "build_settings.json";
    const BuildSettings s = BuildSettings::load(path);
    EXPECT_EQ(s.ads.gameId.size(), 7u);
    for (char c : s.ads.gameId) EXPECT_TRUE(c >= '0' && c <= '9') << s.ads.gameId;
    EXPECT_FALSE(s.ads.testMode);
    EXPECT_EQ(s.storeUrl, "https://play.example.invalid/store/apps/details?id=reefdive");
    EXPECT_EQ(s.qualityLevels, (std::vector<std::string>{"Low", "High"}));
    EXPECT_EQ(s.defaultQuality, 1);
}

TEST(BuildSettings, ReadsEveryField) {
    const BuildSettings s = BuildSettings::parse(kGood, "good.json");
    EXPECT_EQ(s.ads.gameId, "9081726");
    EXPECT_TRUE(s.ads.testMode);
    EXPECT_EQ(s.qualityLevels.size(), 3u);
    EXPECT_EQ(s.defaultQuality, 2);
}

// One change to kGood. A removal ignores value, so those cases pass nullptr.
struct BadCase {
    const char* label;
    const char* pointer;  // JSON pointer of the field to break
    nlohmann::json value;  // what to put there; null with remove = true deletes it
    bool remove;
    const char* expected;  // part of the message after the file name
};

class BuildSettingsBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(BuildSettingsBad, NamesTheFileAndTheField) {
    const auto& c = GetParam();
    auto doc = nlohmann::json::parse(kGood);
    const nlohmann::json::json_pointer ptr(c.pointer);
    // Erasing needs the enclosing object and the key: /ads/gameId becomes the object at /ads and
    // the key gameId, and for /ads the parent is the whole document.
    if (c.remove)
        doc[ptr.parent_pointer()].erase(ptr.back());
    else
        doc[ptr] = c.value;
    try {
        BuildSettings::parse(doc.dump(), "assets/build_settings.json");
        FAIL() << "accepted " << doc.dump();
    } catch (const BuildSettingsError& e) {
        const std::string msg = e.what();
        // rfind with position 0 matches only at the start, so the file name must come first.
        EXPECT_EQ(msg.rfind("assets/build_settings.json: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        // The identifier is never repeated back, even in an error.
        EXPECT_EQ(msg.find("9081726"), std::string::npos) << msg;
    }
}

// 3 and -1 are one step outside 0..2, and 18446744073709551615 would turn into -1 if forced into a
// signed 64-bit integer, so the message must show it as written. Two cases put the identifier
// itself in as the wrong value, which tests that a rejected value is not quoted. The labels become
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, BuildSettingsBad,
    ::testing::Values(
        BadCase{"NoAds", "/ads", nullptr, true, "field \"ads\": missing"},
        BadCase{"AdsNotObject", "/ads", "9081726", false, "field \"ads\": expected an object"},
        BadCase{"NoGameId", "/ads/gameId", nullptr, true, "field \"ads.gameId\": missing"},
        BadCase{"GameIdNumber", "/ads/gameId", 9081726, false, "field \"ads.gameId\": expected a string"},
        BadCase{"GameIdEmpty", "/ads/gameId", "", false, "field \"ads.gameId\": must not be empty"},
        BadCase{"GameIdBlank", "/ads/gameId", "908 1726", false, "field \"ads.gameId\": has blanks"},
        BadCase{"TestModeString", "/ads/testMode", "false", false, "field \"ads.testMode\": expected true or false"},
        BadCase{"NoTestMode", "/ads/testMode", nullptr, true, "field \"ads.testMode\": missing"},
        BadCase{"StoreNotWeb", "/storeUrl", "file:///etc/passwd", false, "field \"storeUrl\": expected an http"},
        BadCase{"StoreMissing", "/storeUrl", nullptr, true, "field \"storeUrl\": missing"},
        BadCase{"OneQuality", "/qualityLevels", nlohmann::json::array({"Low"}), false, "at least two"},
        BadCase{"QualityNotList", "/qualityLevels", "Low,High", false, "field \"qualityLevels\": expected an array"},
        BadCase{"QualityNameNumber", "/qualityLevels/1", 3, false, "field \"qualityLevels[1]\": expected a string"},
        BadCase{"DefaultTooHigh", "/defaultQuality", 3, false, "field \"defaultQuality\": is 3, outside 0..2"},
        BadCase{"DefaultNegative", "/defaultQuality", -1, false, "field \"defaultQuality\": is -1, outside 0..2"},
        BadCase{"DefaultHuge", "/defaultQuality", 18446744073709551615ull, false,
                "field \"defaultQuality\": is 18446744073709551615, outside 0..2"},
        BadCase{"TooManyLevels", "/qualityLevels", nlohmann::json(std::vector<std::string>(17, "Level")), false,
                "field \"qualityLevels\": has 17 levels, more than 16"},
        BadCase{"DefaultFraction", "/defaultQuality", 1.5, false, "field \"defaultQuality\": expected an integer"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(BuildSettings, UnreadableOrBrokenFilesNameThePath) {
    test::ScratchDir dir;
    const auto missing = dir.path() / "nope.json";
    const auto broken = dir.path() / "broken.json";
    test::WriteFile(broken, "{\"ads\": ");
    const auto pipe = dir.path() / "pipe.json";
    // The pipe has no writer, so an ordinary blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [path, expected] : {std::pair{missing, "cannot open"}, std::pair{broken, "not valid JSON: parse error"},
                                         std::pair{pipe, "is a named pipe, not a regular file"}}) {
        try {
            BuildSettings::load(path);
            // ADD_FAILURE does not return, unlike FAIL, so the remaining paths are still tried.
            ADD_FAILURE() << "loaded " << path;
        } catch (const BuildSettingsError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(path.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find(expected), std::string::npos) << msg;
        }
    }
}

}  // namespace
}  // namespace dive

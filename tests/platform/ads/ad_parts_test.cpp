/*
 * Checks two text functions against small tables: one masks an identifier, the other reads a
 * script text as watching to the end or skipping at a given time.
 */
#include <gtest/gtest.h>

#include "platform/ads/ad_identifier.hpp"
#include "platform/ads/ad_script.hpp"

namespace dive {
namespace {

// The mask keeps the length. At six characters the last two show, "123456" giving "****56"; at
// five, "12345" is hidden whole.
TEST(MaskedIdentifier, ShowsOnlyTheTail) {
    const std::pair<const char*, const char*> cases[] = {
        {"4718306", "*****06"}, {"123456", "****56"}, {"12345", "*****"}, {"7", "*"}, {"", ""}};
    for (const auto& [id, masked] : cases) EXPECT_EQ(maskedIdentifier(id), masked) << id;
}

// The script itself must parse; an empty skip time inside it means watching to the end, so
// "skip:0" differs from "watch".
TEST(AdScriptParse, AcceptsWatchAndSkipTimes) {
    const std::pair<const char*, std::optional<float>> good[] = {
        {"watch", std::nullopt}, {"skip:3", 3.0f}, {"skip:2.5", 2.5f}, {"skip:0", 0.0f}};
    for (const auto& [text, skip] : good) {
        std::string error;
        const auto s = AdScript::parse(text, &error);
        ASSERT_TRUE(s.has_value()) << text << ": " << error;
        EXPECT_EQ(s->skipTime(), skip) << text;
    }
}

// The colon picks the reason: "skip" is an unknown script, "skip:" a bad time. Reasons match as
// substrings, so messages may say more.
TEST(AdScriptParse, RejectsAnythingElseWithAReason) {
    const std::pair<const char*, const char*> bad[] = {{"", "unknown ad script"},
                                                       {"watch-all", "unknown ad script"},
                                                       {"skip", "unknown ad script"},
                                                       {"skip:", "bad skip time"},
                                                       {"skip:soon", "bad skip time \"soon\""},
                                                       {"skip:-1", "bad skip time"},
                                                       {"skip:2s", "bad skip time"},
                                                       {"skip:nan", "bad skip time"}};
    for (const auto& [text, reason] : bad) {
        std::string error;
        EXPECT_FALSE(AdScript::parse(text, &error).has_value()) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }
}

}  // namespace
}  // namespace dive

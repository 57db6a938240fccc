/*
 * Checks the sound library's lookup by exact, case-sensitive name and the wording of its errors.
 * Each test fills a library of its own, so nothing passes from one test to the other.
 */
#include "platform/audio/sound_library.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dive {
namespace {

AudioClip Clip(const char* name) { return AudioClip(name, 1, std::vector<float>(10, 0.1f)); }

TEST(SoundLibrary, FindsClipsByExactName) {
    SoundLibrary lib;
    lib.add(Clip("button"));
    lib.add(Clip("bubble0"));
    lib.add(Clip("bubble1"));
    EXPECT_EQ(lib.size(), 3u);
    ASSERT_NE(lib.find("bubble1"), nullptr);
    EXPECT_EQ(lib.find("bubble1")->name(), "bubble1");
    EXPECT_EQ(lib.find("bubble"), nullptr);
    EXPECT_EQ(lib.find("Button"), nullptr);
    EXPECT_TRUE(lib.contains("button"));
    // Names come back sorted, not in the order they were added: button went in first and is listed
    // last.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"bubble0", "bubble1", "button"}));
    EXPECT_EQ(lib.get("button"), lib.find("button"));
}

TEST(SoundLibrary, ReportsUnknownAndDuplicateNames) {
    SoundLibrary lib;
    lib.add(Clip("menu"));
    lib.add(Clip("bg"));
    try {
        lib.get("wind");
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "SoundLibrary: no clip named 'wind' (known: bg, menu)");
    }
    try {
        lib.add(Clip("menu"));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'menu' is already there"), std::string::npos);
    }
    // A null clip is refused with the same exception type as a duplicate, and the size below shows
    // that neither failed add left anything behind.
    EXPECT_THROW(lib.add(std::shared_ptr<const AudioClip>()), std::invalid_argument);
    EXPECT_EQ(lib.size(), 2u);
}

}  // namespace
}  // namespace dive

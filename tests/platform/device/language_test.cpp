/*
 * Checks how a two-letter language is chosen: from one locale name, from a set of sources passed
 * in, and through Device from the real environment and an override. The first two parts work on
 * plain values. The Device tests change state of the whole process, so their fixture clears the
 * override and the four variables before each test.
 */
#include <gtest/gtest.h>

#include "device_test_support.hpp"
#include "platform/device/device.hpp"
#include "platform/device/locale_name.hpp"

namespace dive {
namespace {

struct LocaleCase {
    const char* name;
    // nullopt means that the name gives no language at all, which is different from giving
    // English.
    std::optional<std::string> language;
};

class LocaleNames : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNames, GiveTheTwoLetterLanguage) {
    EXPECT_EQ(languageFromLocaleName(GetParam().name), GetParam().language) << '"' << GetParam().name << '"';
}

// A name counts when exactly two letters stand before the first '_', '-', '.' or '@', and capitals
// are lowered, so RU_ru gives ru. C, POSIX, three-letter codes and names with a digit in the code
// give nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleNames,
    ::testing::Values(LocaleCase{"ru_RU.UTF-8", "ru"}, LocaleCase{"ru", "ru"}, LocaleCase{"RU_ru", "ru"},
                      LocaleCase{"en_US", "en"}, LocaleCase{"pt-BR", "pt"}, LocaleCase{"sr@latin", "sr"},
                      LocaleCase{"de_DE.ISO-8859-15@euro", "de"}, LocaleCase{"uk_UA.KOI8-U", "uk"},
                      LocaleCase{"C", std::nullopt}, LocaleCase{"C.UTF-8", std::nullopt},
                      LocaleCase{"POSIX", std::nullopt}, LocaleCase{"", std::nullopt},
                      LocaleCase{"fil_PH", std::nullopt}, LocaleCase{"r1_RU", std::nullopt},
                      LocaleCase{"e", std::nullopt}, LocaleCase{"_RU", std::nullopt},
                      LocaleCase{".UTF-8", std::nullopt}, LocaleCase{"russian", std::nullopt}));

// Where the environment says nothing (a browser, some desktops) the system's own list decides.
TEST(LanguageOrder, SystemPreferredLocalesOnlyWhenTheEnvironmentIsSilent) {
    // The sources are filled in from weakest to strongest, and each usable one takes over from
    // those set before it: preferred gives uk, lang gives de, override gives ru.
    LanguageSources s;
    s.preferred = {"C", "uk", "ru"};
    EXPECT_TRUE(environmentIsSilent(s));
    EXPECT_EQ(resolveLanguage(s), "uk") << "the first usable preferred locale";
    s.languageList = "C";
    EXPECT_TRUE(environmentIsSilent(s)) << "a LANGUAGE with nothing usable says nothing";
    EXPECT_EQ(resolveLanguage(s), "uk");
    s.lang = "de_DE.UTF-8";
    EXPECT_FALSE(environmentIsSilent(s));
    EXPECT_EQ(resolveLanguage(s), "de");
    s.override = "ru";
    EXPECT_EQ(resolveLanguage(s), "ru");
}

class DeviceLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        Device::setLanguageOverride("");
        // A null value stands for a variable that is not set, which the table below keeps apart
        // from one set to an empty string.
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) env.set(v, nullptr);
    }
    void TearDown() override { Device::setLanguageOverride(""); }
    test::ScopedEnv env;
};

// LC_ALL wins, then LC_MESSAGES, then LANG; LANGUAGE's list only when none of the three is set.
TEST_F(DeviceLanguage, TheEnvironmentInDesktopOrder) {
    struct Case {
        const char *lcAll, *lcMessages, *lang, *language, *expected;
    };
    // An empty variable counts as unset, so an empty LC_ALL lets LC_MESSAGES decide. C and POSIX
    // do count as set and mean English: LC_ALL=C gives en even with a Russian LANG. LANGUAGE is
    // read from left to right past unusable entries, so C:ru_RU:en gives ru.
    const Case cases[] = {
        {nullptr, nullptr, "ru_RU.UTF-8", nullptr, "ru"},
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, "de"},
        {nullptr, nullptr, "C.UTF-8", nullptr, "en"},
        {"ru_RU.UTF-8", nullptr, "en_US.UTF-8", nullptr, "ru"},
        {"de_DE.UTF-8", nullptr, "ru_RU.UTF-8", nullptr, "de"},
        {"de_DE.UTF-8", "ru_RU.UTF-8", "uk_UA.UTF-8", "ru", "de"},
        {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", nullptr, "ru"},
        {"", "ru_RU.UTF-8", "en_US.UTF-8", nullptr, "ru"},
        {nullptr, nullptr, "en_US.UTF-8", "ru", "en"},
        {nullptr, nullptr, nullptr, "uk:ru", "uk"},
        {nullptr, nullptr, nullptr, "C:ru_RU:en", "ru"},
        {nullptr, nullptr, "", "ru", "ru"},
        {"C", nullptr, "ru_RU.UTF-8", nullptr, "en"},
        {"POSIX", "ru_RU.UTF-8", nullptr, nullptr, "en"},
    };
    for (const Case& c : cases) {
        // All four are written for every row, nulls included, so that no value is left over from
        // the row before.
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        env.set("LANGUAGE", c.language);
        auto show = [](const char* v) { return v ? '"' + std::string(v) + '"' : std::string("unset"); };
        EXPECT_EQ(Device::language(), c.expected) << "LC_ALL=" << show(c.lcAll) << " LC_MESSAGES="
                                                  << show(c.lcMessages) << " LANG=" << show(c.lang)
                                                  << " LANGUAGE=" << show(c.language);
        EXPECT_EQ(Device::isRussian(), std::string(c.expected) == "ru");
    }
}

TEST_F(DeviceLanguage, NothingKnownMeansEnglish) {
    EXPECT_EQ(Device::language(), "en");
    EXPECT_FALSE(Device::isRussian());
}

TEST_F(DeviceLanguage, OverrideWinsAndCanBeCleared) {
    env.set("LANG", "de_DE.UTF-8");
    // The override takes a whole locale name as well as a bare code and is reduced in the same
    // manner: RU becomes ru and en_GB.UTF-8 becomes en.
    EXPECT_TRUE(Device::setLanguageOverride("RU"));
    EXPECT_EQ(Device::language(), "ru");
    EXPECT_TRUE(Device::isRussian());
    EXPECT_TRUE(Device::setLanguageOverride("en_GB.UTF-8"));
    EXPECT_EQ(Device::language(), "en");
    // An empty override is no error: it removes the choice, and LANG decides again.
    EXPECT_TRUE(Device::setLanguageOverride(""));
    EXPECT_EQ(Device::language(), "de");
}

TEST_F(DeviceLanguage, BadOverrideIsIgnoredWithAWarning) {
    // A good choice is made first, so the loop can tell "kept the earlier language" from "fell
    // back to English".
    ASSERT_TRUE(Device::setLanguageOverride("ru"));
    test::CapturedLog log;
    for (const char* bad : {"russian", "r", "C", "12"}) {
        EXPECT_FALSE(Device::setLanguageOverride(bad)) << bad;
        EXPECT_EQ(Device::language(), "ru") << "the earlier choice stays after " << bad;
    }
    // One warning for each of the four bad values. The check must stop the test on failure,
    // because the next line reads the first entry.
    ASSERT_EQ(log.warnings().size(), 4u);
    EXPECT_NE(log.warnings()[0].find("\"russian\""), std::string::npos) << log.warnings()[0];
}

}  // namespace
}  // namespace dive

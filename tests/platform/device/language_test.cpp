#include <gtest/gtest.h>

#include "device_test_support.hpp"
#include "platform/device/device.hpp"
#include "platform/device/locale_name.hpp"

namespace dive {
namespace {

struct LocaleCase {
    const char* name;
    std::optional<std::string> language;
};

class LocaleNames : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNames, GiveTheTwoLetterLanguage) {
    EXPECT_EQ(languageFromLocaleName(GetParam().name), GetParam().language) << '"' << GetParam().name << '"';
}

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

struct SourcesCase {
    const char* label;
    LanguageSources sources;
    const char* expected;
};

class LanguageOrder : public ::testing::TestWithParam<SourcesCase> {};

TEST_P(LanguageOrder, FirstSourceThatKnowsWins) { EXPECT_EQ(resolveLanguage(GetParam().sources), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Sources, LanguageOrder,
    ::testing::Values(
        SourcesCase{"OverrideBeatsEverything", {"de", {"ru_RU"}, "ru_RU.UTF-8", "", ""}, "de"},
        SourcesCase{"PreferredBeatsEnvironment", {"", {"ru"}, "en_US.UTF-8", "", ""}, "ru"},
        SourcesCase{"FirstUsablePreferred", {"", {"C", "uk", "ru"}, "", "", ""}, "uk"},
        SourcesCase{"UnusablePreferredFallsToEnvironment", {"", {"C", "POSIX"}, "", "", "ru_RU.UTF-8"}, "ru"},
        SourcesCase{"LcAllBeatsLang", {"", {}, "fr_FR.UTF-8", "", "ru_RU.UTF-8"}, "fr"},
        SourcesCase{"LcMessagesBeatsLang", {"", {}, "", "ru_RU.UTF-8", "de_DE.UTF-8"}, "ru"},
        SourcesCase{"LangAlone", {"", {}, "", "", "ru_RU.UTF-8"}, "ru"},
        SourcesCase{"LcAllCMeansUntranslated", {"", {}, "C", "", "ru_RU.UTF-8"}, "en"},
        SourcesCase{"NothingKnown", {"", {}, "", "", ""}, "en"},
        SourcesCase{"OnlyPosix", {"", {}, "", "", "POSIX"}, "en"}),
    [](const auto& p) { return std::string(p.param.label); });

class DeviceLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        Device::setLanguageOverride("");
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) env.set(v, nullptr);
    }
    void TearDown() override { Device::setLanguageOverride(""); }
    test::ScopedEnv env;
};

TEST_F(DeviceLanguage, ComesFromTheSystemLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"ru_RU.UTF-8", "ru"}, {"de_DE.UTF-8", "de"}, {"uk_UA.UTF-8", "uk"}, {"C", "en"}, {"C.UTF-8", "en"}};
    for (const auto& [lang, expected] : cases) {
        env.set("LANG", lang);
        EXPECT_EQ(Device::language(), expected) << "LANG=" << lang;
        EXPECT_EQ(Device::isRussian(), std::string(expected) == "ru") << "LANG=" << lang;
    }
}

// On Linux SDL reads LANGUAGE, which our environment fallback does not: this shows its answer reaches the game.
TEST_F(DeviceLanguage, TheSystemPreferredLocalesAreAsked) {
    env.set("LANGUAGE", "uk:ru");
    EXPECT_EQ(Device::language(), "uk");
}

TEST_F(DeviceLanguage, NothingKnownMeansEnglish) {
    EXPECT_EQ(Device::language(), "en");
    EXPECT_FALSE(Device::isRussian());
}

TEST_F(DeviceLanguage, OverrideWinsAndCanBeCleared) {
    env.set("LANG", "de_DE.UTF-8");
    EXPECT_TRUE(Device::setLanguageOverride("RU"));
    EXPECT_EQ(Device::language(), "ru");
    EXPECT_TRUE(Device::isRussian());
    EXPECT_TRUE(Device::setLanguageOverride("en_GB.UTF-8"));
    EXPECT_EQ(Device::language(), "en");
    EXPECT_TRUE(Device::setLanguageOverride(""));
    EXPECT_EQ(Device::language(), "de");
}

TEST_F(DeviceLanguage, BadOverrideIsIgnoredWithAWarning) {
    ASSERT_TRUE(Device::setLanguageOverride("ru"));
    test::CapturedLog log;
    for (const char* bad : {"russian", "r", "C", "12"}) {
        EXPECT_FALSE(Device::setLanguageOverride(bad)) << bad;
        EXPECT_EQ(Device::language(), "ru") << "the earlier choice stays after " << bad;
    }
    ASSERT_EQ(log.warnings().size(), 4u);
    EXPECT_NE(log.warnings()[0].find("\"russian\""), std::string::npos) << log.warnings()[0];
}

}  // namespace
}  // namespace dive

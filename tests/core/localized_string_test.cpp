/*
 * Checks the object that holds the saved game values and the text table, and that lives on from
 * scene to scene. Service loads a scene with it and returns the live instance, while Disk opens a
 * separate store on the same directory, so a test can tell values in memory from values that were
 * written. Loading fills the fields, and nothing reaches the disk until Save is called. Language
 * and table are fixed at creation, so tests set the device language before calling Service.
 */
#include "core/localized_string.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/text_table.hpp"
#include "core_test_support.hpp"
#include "platform/scene/world.hpp"

namespace dive::test {
namespace {

constexpr const char* kServiceScene = R"({ "objects": [
    { "name": "GameState", "components": [ { "type": "LocalizedString" } ] },
    { "name": "Camera" }
] })";

class GameStateTest : public CoreTest {
protected:
    // Each call loads the scene again, so a test calls it once and keeps the reference.
    LocalizedString& Service() {
        Load(kServiceScene, "menu");
        EXPECT_TRUE(LocalizedString::instance);
        return *LocalizedString::instance;
    }
    // What a fresh run of the game would read from the disk.
    SettingsStore Disk() const { return SettingsStore(configDir()); }
};

TEST_F(GameStateTest, FreshInstallStartsWithOneDiveLeftAndSavesZeros) {
    LocalizedString& s = Service();
    EXPECT_EQ(s.levelsplayed, 0);
    EXPECT_EQ(s.apprated, 0);
    EXPECT_EQ(s.soundoff, 0);
    EXPECT_EQ(s.disabletutorial, 0);
    // The store keeps one less than the field: an empty store counts as 0 and gives one dive, and
    // saving that one dive writes 0 again.
    EXPECT_EQ(s.divesLeft, 1);
    EXPECT_FALSE(Disk().has("divesLeft")) << "nothing is written before Save";

    s.Save();
    const SettingsStore disk = Disk();
    for (const char* key : {"divesLeft", "soundoff", "disabletutorial", "apprated", "levelsplayed"}) {
        // The key is checked as well as the value, since a zero by itself would not prove that
        // anything was written.
        EXPECT_TRUE(disk.has(key)) << key;
        EXPECT_EQ(disk.get(key), 0) << key;
    }
}

TEST_F(GameStateTest, LoadThenSaveWithoutChangesLeavesEveryStoredValueAsItWas) {
    const SettingsValues stored = {
        {"levelsplayed", 12}, {"apprated", -1}, {"soundoff", 1}, {"divesLeft", 4}, {"disabletutorial", 1}};
    {
        SettingsStore writer(configDir());
        for (const auto& [k, v] : stored) writer.set(k, v);
        ASSERT_TRUE(writer.save());
    }
    // The values were written through another store object, so the shared one has to read the
    // directory again before the service is created from it.
    ASSERT_TRUE(SettingsStore::instance().open(configDir()));

    LocalizedString& s = Service();
    EXPECT_EQ(s.levelsplayed, 12);
    EXPECT_EQ(s.apprated, -1);
    EXPECT_EQ(s.soundoff, 1);
    EXPECT_EQ(s.divesLeft, 5) << "the store keeps one less than the dives left";
    EXPECT_EQ(s.disabletutorial, 1);

    s.Save();
    EXPECT_EQ(Disk().values(), stored);
    // If Save lowered the field itself instead of a copy, the stored 4 would turn into 3 on the
    // second save.
    s.Save();
    EXPECT_EQ(Disk().values(), stored) << "repeated saves must not drift the dive count";
}

TEST_F(GameStateTest, SaveWritesTheFiveValuesInOrderAndOnlyWhenAsked) {
    LocalizedString& s = Service();
    s.levelsplayed = 3;
    s.apprated = 1;
    s.soundoff = 1;
    s.disabletutorial = 1;
    s.divesLeft = 9;
    // The order is part of the check because SavedValues returns a list of pairs. The 9 dives
    // appear as 8, one less than the field, and the other four values go out unchanged.
    const std::vector<std::pair<std::string_view, int32_t>> expected = {
        {"divesLeft", 8}, {"soundoff", 1}, {"disabletutorial", 1}, {"apprated", 1}, {"levelsplayed", 3}};
    EXPECT_EQ(s.SavedValues(), expected);
    EXPECT_TRUE(Disk().values().empty()) << "changing a field saves nothing by itself";
    Frames(30);
    EXPECT_TRUE(Disk().values().empty()) << "nothing is saved on a timer";

    s.Save();
    const SettingsStore disk = Disk();
    for (const auto& [key, value] : expected) EXPECT_EQ(disk.get(key), value) << key;
    // Comparing the sizes catches an extra key, which the loop over the expected ones would pass
    // over.
    EXPECT_EQ(disk.values().size(), expected.size()) << "no other key is written";

    // The "Later" answer is kept in memory only until the next save carries it.
    s.apprated = -1;
    EXPECT_EQ(Disk().get("apprated"), 1);
    s.Save();
    EXPECT_EQ(Disk().get("apprated"), -1);
}

struct LanguageCase {
    const char* device;
    const char* langID;
    const char* yes;
};

class GameStateLanguage : public GameStateTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(GameStateLanguage, RussianDevicesGetRussianAndEveryOtherLanguageEnglish) {
    ASSERT_TRUE(Device::setLanguageOverride(GetParam().device));
    LocalizedString& s = Service();
    EXPECT_EQ(s.langID, GetParam().langID);
    EXPECT_EQ(s.Localize("enddiveyes", false), GetParam().yes);
}

// The language part decides and a region or encoding after it is ignored, so "ru_RU.UTF-8" counts
// as Russian. Ukrainian gets English although it is also written in Cyrillic, which rules out a
// choice by script.
INSTANTIATE_TEST_SUITE_P(Devices, GameStateLanguage,
                         ::testing::Values(LanguageCase{"ru", "ru", "Да"},
                                           LanguageCase{"ru_RU.UTF-8", "ru", "Да"},
                                           LanguageCase{"en", "en", "Yes"}, LanguageCase{"de", "en", "Yes"},
                                           LanguageCase{"uk", "en", "Yes"},
                                           LanguageCase{"pt-BR", "en", "Yes"}));

TEST_F(GameStateTest, LanguageIsChosenOnceAtCreation) {
    LocalizedString& s = Service();
    // The override comes after the service exists, so it must change neither langID nor the texts
    // that are looked up later.
    ASSERT_TRUE(Device::setLanguageOverride("ru"));
    Frames(3);
    EXPECT_EQ(s.langID, "en");
    EXPECT_EQ(s.Localize("loading", false), "Loading");
}

struct LocalizeCase {
    const char* lang;
    const char* key;
    bool returnEmpty;
    const char* expected;
};

class GameStateLocalize : public GameStateTest, public ::testing::WithParamInterface<LocalizeCase> {};

// The returnEmpty flag matters just for texts that are not in the table. For a key that is found
// the entry wins either way, even when its translation is empty.
TEST_P(GameStateLocalize, TranslatesKeysAndPassesOtherTextsThrough) {
    const LocalizeCase& c = GetParam();
    ASSERT_TRUE(Device::setLanguageOverride(c.lang));
    EXPECT_EQ(Service().Localize(c.key, c.returnEmpty), c.expected)
        << c.lang << " \"" << c.key << "\" returnEmpty=" << c.returnEmpty;
}

// A lookup takes the whole text: "whale" does not find "whale(Clone)", and "timeout" with a
// trailing space is not a key and comes back with the space.
INSTANTIATE_TEST_SUITE_P(
    Keys, GameStateLocalize,
    ::testing::Values(
        // An entry whose English text is empty stays empty: the scene label shows nothing.
        LocalizeCase{"en", "nomoredives", false, ""},
        LocalizeCase{"ru", "nomoredives", false, "Не осталось погружений"},
        LocalizeCase{"en", "timeout", false, "Time out. Continue dive?"},
        LocalizeCase{"en", "timeoutnoad", false, "Time out. "},
        LocalizeCase{"ru", "timeoutnoad", false, "Время вышло."},
        // Cyrillic letters for one, Latin letters for the other.
        LocalizeCase{"ru", "timeoutok", false, "\u041e\u041a"}, LocalizeCase{"ru", "aderrorok", false, "OK"},
        LocalizeCase{"en", "whale(Clone)", true, "Humpback whale"},
        LocalizeCase{"ru", "humpback_whale_model23", true, "Горбатый кит"},
        // Texts that are not keys: back unchanged, or empty when asked.
        LocalizeCase{"en", "You found a treasure chest. Left: 3", false,
                     "You found a treasure chest. Left: 3"},
        LocalizeCase{"ru", "You found a treasure chest. Left: 3", false,
                     "You found a treasure chest. Left: 3"},
        LocalizeCase{"en", "clownfish(Clone)", true, ""}, LocalizeCase{"en", "whale", true, ""},
        // Keys match exactly, case and all.
        LocalizeCase{"en", "TIMEOUT", false, "TIMEOUT"}, LocalizeCase{"en", "Timeout", true, ""},
        LocalizeCase{"en", "timeout ", false, "timeout "},
        // No key at all.
        LocalizeCase{"en", "", false, ""}, LocalizeCase{"en", "", true, ""}));

TEST_F(GameStateTest, TextTableHasThirtyFourUniqueKeysAllRegistered) {
    const auto rows = GameTextTable();
    ASSERT_EQ(rows.size(), 34u);
    EXPECT_STREQ(rows.front().key, "divesleft");
    EXPECT_STREQ(rows.back().key, "whale(Clone)");
    std::set<std::string> keys;
    // A repeated key would be swallowed by the map in the service, so uniqueness is checked on the
    // rows themselves. With unique rows, equal sizes and every row found, the map holds the table
    // and nothing more.
    for (const auto& r : rows) EXPECT_TRUE(keys.insert(r.key).second) << "registered twice: " << r.key;

    LocalizedString& s = Service();
    ASSERT_EQ(s.lang.size(), rows.size());
    for (const auto& r : rows) {
        auto it = s.lang.find(r.key);
        ASSERT_NE(it, s.lang.end()) << r.key;
        EXPECT_EQ(it->second.en, r.en) << r.key;
        EXPECT_EQ(it->second.ru, r.ru) << r.key;
        // Russian must have a text for every key, whereas English may be empty, as it is for
        // "nomoredives".
        EXPECT_FALSE(it->second.ru.empty()) << r.key;
    }
}

// The service object survives loads, so coming back to the scene that declares it creates a second
// one. That copy has to remove itself before it loads settings, picks a language or sets up ads,
// or it would disturb the running game.
TEST_F(GameStateTest, ReturningToTheFirstSceneKeepsTheLiveServiceAndDropsTheCopy) {
    LocalizedString& first = Service();
    const SceneObject* firstObject = &first.object();
    EXPECT_TRUE(firstObject->survivesLoads());
    ASSERT_TRUE(AdService::instance().initialised());
    // The address of one table entry is kept because equal contents alone would not show whether
    // the table was filled again.
    const auto* whale = &first.lang.at("whale(Clone)");

    // Unsaved changes in memory, and a store that now says something else: neither may be touched.
    first.levelsplayed = 5;
    first.soundoff = 1;
    // These differ from the live fields on purpose: a fresh read of the store would give 40
    // levels, and a fresh choice of language would give "ru".
    SettingsStore::instance().set("levelsplayed", 40);
    ASSERT_TRUE(Device::setLanguageOverride("ru"));
    // Log lines up to here may hold the first ad setup, so the check below covers just the lines
    // added after this point.
    const size_t initLines = log.plain.size();

    Frames(2);
    Load(R"({ "objects": [ { "name": "Elsewhere" } ] })", "level1");
    Frames(2);
    Load(kServiceScene, "menu");
    Frames(2);

    ASSERT_TRUE(LocalizedString::instance);
    EXPECT_EQ(LocalizedString::instance.get(), &first);
    EXPECT_EQ(allComponentsOfType<LocalizedString>().size(), 1u);
    int named = 0;
    // Counts by name over all objects in the world, since a leftover object without its component
    // would escape the component count above.
    for (const auto& o : World::get().objects()) named += o->name() == "GameState";
    EXPECT_EQ(named, 1) << "the copy's scene object is gone";
    EXPECT_EQ(first.levelsplayed, 5);
    EXPECT_EQ(first.soundoff, 1);
    EXPECT_EQ(first.langID, "en");
    EXPECT_EQ(&first.lang.at("whale(Clone)"), whale) << "the table is not rebuilt";
    EXPECT_FALSE(log.anyContains("already initialised"));
    for (size_t i = initLines; i < log.plain.size(); ++i)
        EXPECT_EQ(log.plain[i].find("ads:"), std::string::npos) << log.plain[i];
    EXPECT_TRUE(findObject("Camera")) << "the rest of the reloaded scene is there";
}

// The first service in the scene stays and the later one goes, together with its children. The
// copy may remove just its own object, because both share one static instance.
TEST_F(GameStateTest, ACopyInTheSameSceneDestroysItsOwnObjectOnly) {
    Load(R"({ "objects": [
        { "name": "GameState", "components": [ { "type": "LocalizedString" } ] },
        { "name": "Stray", "components": [ { "type": "LocalizedString" } ],
          "children": [ { "name": "StrayChild" } ] }
    ] })");
    Frames(1);
    ASSERT_TRUE(LocalizedString::instance);
    EXPECT_EQ(LocalizedString::instance->object().name(), "GameState");
    EXPECT_FALSE(findObject("Stray"));
    EXPECT_FALSE(findObject("StrayChild"));
    EXPECT_EQ(allComponentsOfType<LocalizedString>().size(), 1u);
}

}  // namespace
}  // namespace dive::test

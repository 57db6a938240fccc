/*
 * Checks the component that replaces a label's key with its translation when it starts.
 * LabelsScene builds labels that hold a key, a plain sentence, a key in the wrong case, no text,
 * and a key on an inactive object. The tests load it with or without the translation service, run
 * one frame so that the components start, and read the texts back through Text.
 */
#include "core/localize.hpp"

#include <gtest/gtest.h>

#include "core_test_support.hpp"
#include "platform/scene/world.hpp"
#include "platform/ui/text_label.hpp"

namespace dive::test {
namespace {

// The service object is optional so that the same labels can also be started with nothing to
// translate them. The "Later" object begins inactive, which holds back its start until a test
// activates it.
std::string LabelsScene(bool withService) {
    std::string s = R"({ "objects": [)";
    if (withService) s += R"({ "name": "GameState", "components": [ { "type": "LocalizedString" } ] },)";
    s += R"( { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Loading", "components": [ { "type": "TextLabel", "fields": { "text": "loading" } },
                                              { "type": "Localize" } ] },
        { "name": "Empty", "components": [ { "type": "TextLabel", "fields": { "text": "nomoredives" } },
                                            { "type": "Localize" } ] },
        { "name": "Sentence", "components": [ { "type": "TextLabel", "fields": { "text": "Depth: 12 m" } },
                                               { "type": "Localize" } ] },
        { "name": "Shouting", "components": [ { "type": "TextLabel", "fields": { "text": "LOADING" } },
                                               { "type": "Localize" } ] },
        { "name": "Blank", "components": [ { "type": "TextLabel" }, { "type": "Localize" } ] },
        { "name": "Later", "active": false, "components": [ { "type": "TextLabel", "fields": { "text": "taptostart" } },
                                                              { "type": "Localize" } ] } ] } ] })";
    return s;
}

struct LabelCase {
    const char* lang;
    bool withService;
    const char* loading;
    const char* empty;
};

class LocalizeLabels : public CoreTest, public ::testing::WithParamInterface<LabelCase> {
protected:
    static std::string Text(const char* name) {
        SceneObject* o = findObject(std::string("Canvas/") + name);
        EXPECT_NE(o, nullptr) << name;
        // Falls back to an empty string so that an object that cannot be found is reported as a
        // failure and does not crash the run.
        return o ? o->getComponent<TextLabel>()->text : std::string();
    }
};

TEST_P(LocalizeLabels, KeysAreTranslatedAtStartAndOtherTextsStay) {
    const LabelCase& c = GetParam();
    // The language has to be set before loading, because the service picks it once at its
    // creation.
    ASSERT_TRUE(Device::setLanguageOverride(c.lang));
    Load(LabelsScene(c.withService));
    EXPECT_EQ(Text("Loading"), "loading") << "nothing happens before start";
    Frames(1);
    EXPECT_EQ(Text("Loading"), c.loading);
    EXPECT_EQ(Text("Empty"), c.empty);
    EXPECT_EQ(Text("Sentence"), "Depth: 12 m");
    EXPECT_EQ(Text("Shouting"), "LOADING") << "keys match case and all";
    EXPECT_EQ(Text("Blank"), "");

    // A label that turns up later is translated at its own start, once.
    findObject("Canvas")->find("Later")->setActive(true);
    // Activation alone is not enough: the new label needs a frame to start. The three frames after
    // that show that its text then stays put.
    Frames(1);
    const std::string later = Text("Later");
    EXPECT_EQ(later, c.withService ? (std::string(c.lang) == "ru" ? "Нажмите для начала" : "Tap to start")
                                   : "taptostart");
    Frames(3);
    EXPECT_EQ(Text("Later"), later);
    // A scene without the service is a normal case, so keys are left as they are and no warning is
    // logged.
    EXPECT_TRUE(log.warnings.empty());
}

// In English "nomoredives" has an empty translation, so the label is blanked. Without the service
// the same label keeps its key.
INSTANTIATE_TEST_SUITE_P(Languages, LocalizeLabels,
                         ::testing::Values(LabelCase{"en", true, "Loading", ""},
                                           LabelCase{"ru", true, "Загрузка", "Не осталось погружений"},
                                           LabelCase{"en", false, "loading", "nomoredives"}));

using LocalizeComponent = CoreTest;

TEST_F(LocalizeComponent, WithoutALabelItWarnsOnce) {
    Load(R"({ "objects": [ { "name": "GameState", "components": [ { "type": "LocalizedString" } ] },
                           { "name": "Stray", "components": [ { "type": "Localize" } ] } ] })");
    // Three frames with one warning show that it is raised once and not on every frame, and it
    // must name the object so that the faulty scene entry can be found.
    Frames(3);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("Stray"), std::string::npos);
}

}  // namespace
}  // namespace dive::test

// Templates placed in scene files: overrides, nesting, where each file's paths lead, and the errors a level
// designer meets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "probe.hpp"

namespace dive::test {
namespace {

class Part : public Component {
public:
    int count = 1;
    float speed = 1.0f;
    Ref<SceneObject> target;
    Ref<Probe> probe;
    std::vector<std::string> words;
    struct Look {
        float size = 1.0f;
        std::string sprite = "plain";
        void visit(Fields& f) {
            f("size", size);
            f("sprite", sprite);
        }
    } look;
    SceneEvent onTap;
    void visit(Fields& f) override {
        f("count", count);
        f("speed", speed);
        f("target", target);
        f("probe", probe);
        f("words", words);
        f("look", look);
        f("onTap", onTap);
    }
};
REEFDIVE_COMPONENT(Part);

// Template files in a folder of their own, as assets/templates/ holds them.
class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        SceneLoader::clearTemplateCache();
        setLogQuiet(true);
        oldRoot_ = assetRoot();
        dir_ = std::filesystem::temp_directory_path() / ("reefdive-templates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates");
        setAssetRoot(dir_.string());
        write("fish", R"({"object": {"name": "Fish", "position": [0, -3, 0], "components": [
            {"type": "Part", "fields": {"count": 2, "target": "Fish/Tail", "words": ["a", "b"],
             "look": {"size": 3, "sprite": "scales"},
             "onTap": [{"target": "Fish/Tail", "component": "Probe", "op": "Bump"}]}}],
          "children": [{"name": "Tail", "position": [0, 0, -1], "components": [{"type": "Probe"}]}]}})");
        // A template that places templates, and reaches into them with its own paths.
        write("school", R"({"object": {"name": "School", "components": [
            {"type": "Part", "fields": {"target": "School/Follower/Tail"}}],
          "children": [
            {"template": "fish", "name": "Lead"},
            {"template": "fish", "name": "Follower", "position": [2, 0, 0],
             "overrides": {"Fish/Tail": {"fields": {"Probe": {"value": 5}}}}}]}})");
        // A group: roots that reach each other.
        write("pair", R"({"objects": [
            {"name": "Left", "components": [{"type": "Part", "fields": {"target": "Right"}}]},
            {"name": "Right", "components": [{"type": "Probe"}, {"type": "Probe"}]}]})");
    }
    void TearDown() override {
        setAssetRoot(oldRoot_);
        SceneLoader::clearTemplateCache();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        setLogQuiet(false);
        Engine::get().reset();
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "templates" / (name + ".json")) << text;
    }
    static void load(const std::string& text) { SceneLoader::loadSceneFromText(text, "scenes/reef.json", "reef"); }
    std::filesystem::path dir_;
    std::string oldRoot_;
};

TEST_F(Templates, OverridesNestingAndPathsOfEachFile) {
    load(R"({"objects": [
      {"name": "Rock"},
      {"template": "school", "name": "Reef", "position": [10, 0, 0], "tag": "Fishes", "layer": 3,
       "fields": {"Part": {"speed": 4, "target": "Rock"}},
       "overrides": {
         "School/Lead": {"active": false, "fields": {"Part": {"words": ["c"], "look": {"size": 7}}},
                         "children": [{"name": "Fin", "components": [{"type": "Part", "fields": {"target": "Reef/Lead/Tail"}}]}]},
         "School/Follower/Tail": {"position": [0, 1, 0], "components": [{"type": "Part", "fields": {"target": "Rock"}}]}}},
      {"template": "pair", "overrides": {"Right": {"enabled": {"Probe#2": false}, "fields": {"Probe#2": {"value": 9}}}}},
      {"name": "Watcher", "components": [{"type": "Part", "fields": {"target": "Reef/Follower/Tail", "probe": "Right"}}]}]})");

    SceneObject* rock = findObject("Rock");
    SceneObject* reef = findObject("Reef");
    ASSERT_TRUE(rock && reef);
    EXPECT_EQ(reef->tag(), "Fishes");
    EXPECT_EQ(reef->layer(), 3);
    EXPECT_EQ(reef->position(), Vec3(10, 0, 0));
    SceneObject* lead = reef->find("Lead");
    SceneObject* follower = reef->find("Follower");
    ASSERT_TRUE(lead && follower);

    // The root's fields: the placing file's value, read with its paths, over the template's.
    auto* school = reef->getComponent<Part>();
    EXPECT_EQ(school->target.get(), rock);
    EXPECT_FLOAT_EQ(school->speed, 4.0f);

    // Each copy's own paths reach its own objects, whatever the copy was renamed to.
    auto* leadPart = lead->getComponent<Part>();
    auto* followerPart = follower->getComponent<Part>();
    EXPECT_EQ(leadPart->target.get(), lead->find("Tail"));
    EXPECT_EQ(followerPart->target.get(), follower->find("Tail"));
    EXPECT_EQ(followerPart->onTap.invoke(), 1);
    EXPECT_EQ(follower->find("Tail")->getComponent<Probe>()->value, 6);  // 5 from the school, bumped once
    EXPECT_EQ(lead->find("Tail")->getComponent<Probe>()->value, 0);
    EXPECT_EQ(follower->position(), Vec3(12, 0, 0));
    EXPECT_EQ(lead->position(), Vec3(10, -3, 0));

    // An override changes one field at a time: a list is replaced, a record merges key by key.
    EXPECT_FALSE(lead->activeFlag());
    EXPECT_EQ(leadPart->count, 2);
    EXPECT_EQ(leadPart->words, std::vector<std::string>{"c"});
    EXPECT_FLOAT_EQ(leadPart->look.size, 7.0f);
    EXPECT_EQ(leadPart->look.sprite, "scales");
    EXPECT_EQ(followerPart->words, (std::vector<std::string>{"a", "b"}));

    // Added children and components belong to the placing file and read its paths.
    ASSERT_NE(lead->find("Fin"), nullptr);
    EXPECT_EQ(lead->find("Fin")->getComponent<Part>()->target.get(), lead->find("Tail"));
    SceneObject* tail = follower->find("Tail");
    EXPECT_EQ(tail->localPosition(), Vec3(0, 1, 0));
    ASSERT_NE(tail->getComponent<Part>(), nullptr);
    EXPECT_EQ(tail->getComponent<Part>()->target.get(), rock);

    // A group's roots keep their names and reach each other; Type#2 picks the second of a kind.
    SceneObject* right = findObject("Right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(findObject("Left")->getComponent<Part>()->target.get(), right);
    auto probes = right->getComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_TRUE(probes[0]->enabled());
    EXPECT_EQ(probes[0]->value, 0);
    EXPECT_FALSE(probes[1]->enabled());
    EXPECT_EQ(probes[1]->value, 9);

    // The scene reaches inside what it placed through the placed names.
    auto* watcher = findObject("Watcher")->getComponent<Part>();
    EXPECT_EQ(watcher->target.get(), tail);
    EXPECT_EQ(watcher->probe.get(), probes[0]);
}

TEST_F(Templates, ClonesOfATemplateThatPlacesTemplatesAreWholeAndApart) {
    auto school = SceneLoader::loadTemplate("school");
    ASSERT_EQ(school->rootCount(), 1u);
    SceneObject* a = clone(*school);
    SceneObject* b = clone(*school, Vec3(0, 0, 5), Quat());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "School(Clone)");
    for (SceneObject* s : {a, b}) {
        EXPECT_EQ(s->getComponent<Part>()->target.get(), s->find("Follower/Tail"));
        EXPECT_EQ(s->find("Lead")->getComponent<Part>()->target.get(), s->find("Lead/Tail"));
        EXPECT_EQ(s->find("Follower/Tail")->getComponent<Probe>()->value, 5);
    }
    // A group can be placed by files only.
    EXPECT_EQ(SceneLoader::loadTemplate("pair")->rootCount(), 2u);
    EXPECT_EQ(clone(*SceneLoader::loadTemplate("pair")), nullptr);
}

TEST_F(Templates, BadPlacementsNameTheFileTheTemplateAndTheOverride) {
    write("loop_a", R"({"object": {"name": "A", "children": [{"template": "loop_b"}]}})");
    write("loop_b", R"({"object": {"name": "B", "children": [{"template": "loop_a"}]}})");
    write("selfish", R"({"object": {"name": "S", "children": [{"template": "selfish"}]}})");
    write("broken", R"({"object": {"name": "Broken", "components": [{"type": "Part", "fields": {"target": "Nowhere"}}]}})");
    struct Case {
        const char* name;
        const char* entry;
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"unknown template", R"({"template": "shark"})", {"scenes/reef.json", "template 'shark'", "shark.json"}},
        {"override path naming nothing", R"({"template": "school", "overrides": {"School/Lead/Fin": {"active": false}}})",
         {"scenes/reef.json", "template 'school'", "override 'School/Lead/Fin'", "no object 'Fin'", "Tail"}},
        {"override path with the placed name", R"({"template": "fish", "name": "Cod", "overrides": {"Cod/Tail": {}}})",
         {"override 'Cod/Tail'", "no object 'Cod'", "roots: Fish"}},
        {"template including itself", R"({"template": "selfish"})",
         {"scenes/reef.json", "templates/selfish.json", "includes itself", "selfish -> selfish"}},
        {"template including itself through another", R"({"template": "loop_a"})",
         {"scenes/reef.json", "templates/loop_b.json", "loop_a -> loop_b -> loop_a"}},
        {"siblings with one name", R"({"name": "Twins", "children": [{"name": "T"}, {"name": "T"}]})",
         {"scenes/reef.json", "'Twins'", "two children named 'T'"}},
        {"added child beside a template's own", R"({"template": "fish", "children": [{"name": "Tail"}]})",
         {"'Fish'", "template 'fish'", "two children named 'Tail'"}},
        {"bad field in an override",
         R"({"template": "school", "overrides": {"School/Follower": {"fields": {"Part": {"speed": "fast"}}}}})",
         {"'School/Follower'", "override 'School/Follower' of template 'school'", "'speed'", "a string"}},
        {"override reference read with the template's paths",
         R"({"template": "fish", "name": "Cod", "fields": {"Part": {"target": "Fish/Tail"}}})",
         {"override 'Fish' of template 'fish'", "no object 'Fish/Tail' in this file"}},
        {"bad reference inside the template file", R"({"template": "broken"})",
         {"scenes/reef.json", "in templates/broken.json", "no object 'Nowhere' in template 'broken'"}},
        {"renaming inside a template", R"({"template": "school", "overrides": {"School/Lead": {"name": "Boss"}}})",
         {"override 'School/Lead'", "keep their names"}},
        {"unknown key in an override", R"({"template": "fish", "overrides": {"Fish/Tail": {"colour": 1}}})",
         {"override 'Fish/Tail'", "unknown key 'colour'"}},
        {"fields of a component the object lacks", R"({"template": "fish", "overrides": {"Fish/Tail": {"fields": {"Part": {}}}}})",
         {"override 'Fish/Tail'", "no component 'Part'", "Probe"}},
        {"two components of one type", R"({"template": "pair", "overrides": {"Right": {"fields": {"Probe": {"value": 1}}}}})",
         {"override 'Right'", "'Probe#1' to 'Probe#2'"}},
        {"root keys on a group", R"({"template": "pair", "position": [1, 2, 3]})", {"template 'pair'", "several objects", "'position'"}},
    };
    load(R"({"objects": [{"name": "Old"}]})");
    for (const Case& c : cases) {
        try {
            load(std::string(R"({"objects": [)") + c.entry + "]}");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SceneError& e) {
            std::string msg = e.what();
            for (const char* m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << c.name << ": " << msg << "\n  lacks: " << m;
        }
        EXPECT_NE(findObject("Old"), nullptr) << c.name;
        EXPECT_EQ(World::get().objectCount(), 1u) << c.name;
        EXPECT_EQ(World::get().currentSceneName(), "reef") << c.name;
    }
}

}  // namespace
}  // namespace dive::test

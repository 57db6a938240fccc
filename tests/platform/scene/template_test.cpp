// Templates placed in scene files: overrides, nesting, where each file's paths lead, and the errors a level
// designer meets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/log.hpp"
#include "platform/scene/assets.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "probe.hpp"

namespace dive::test {
namespace {

// Has the field kinds that overrides treat differently: plain values, references, a list, a nested
// record and an event.
class Part : public Component {
public:
    int count = 1;
    float speed = 1.0f;
    Ref<SceneObject> target;
    Ref<Probe> probe;
    std::vector<std::string> words;
    // The sprite default differs from the "scales" in the fish template. An override that sets
    // only size must keep "scales"; falling back to "plain" would mean the record was rebuilt
    // instead of merged.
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
    // The order counts: the old root is saved before it is replaced, and the folder exists before
    // write is called, since an output stream does not create directories.
    void SetUp() override {
        Engine::get().reset();
        SceneLoader::clearTemplateCache();
        setLogQuiet(true);
        oldRoot_ = assetRoot();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("reefdive-templates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates");
        setAssetRoot(dir_.string());
        // Paths in a template start at its own root's name, here "Fish", whatever name a placing
        // file gives the copy.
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
    // Puts the old root back before deleting the folder, and empties the cache so templates from
    // the deleted files do not stay behind.
    void TearDown() override {
        setAssetRoot(oldRoot_);
        SceneLoader::clearTemplateCache();
        // With an error code, remove_all reports failure without throwing, so the rest of the
        // teardown still runs.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        setLogQuiet(false);
        Engine::get().reset();
    }
    // The file's stem is the name that a "template" key uses. The stream is a temporary, so it is
    // flushed and closed at the end of the statement, before a loader can read the file.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "templates" / (name + ".json")) << text;
    }
    // Each text is loaded under the same file name, which the error checks look for as
    // "scenes/reef.json".
    static void load(const std::string& text) { SceneLoader::loadSceneFromText(text, "scenes/reef.json", "reef"); }
    std::filesystem::path dir_;
    std::string oldRoot_;
};

// One scene combines the features so that their path rules meet. The keys under "overrides" use
// the template's names, as in "School/Lead", while reference values beside them use the scene's,
// as in "Reef/Lead/Tail".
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
    // The school file points this field at School/Follower/Tail; the scene's "Rock" wins.
    EXPECT_EQ(school->target.get(), rock);
    EXPECT_FLOAT_EQ(school->speed, 4.0f);

    // Each copy's own paths reach its own objects, whatever the copy was renamed to.
    auto* leadPart = lead->getComponent<Part>();
    auto* followerPart = follower->getComponent<Part>();
    // Both copies were read from the same text, "Fish/Tail", though neither is called Fish any
    // more. Each must end at the Tail beneath itself.
    EXPECT_EQ(leadPart->target.get(), lead->find("Tail"));
    EXPECT_EQ(followerPart->target.get(), follower->find("Tail"));
    // Must run before the next two checks: it raises the follower's probe from 5 to 6 and has to
    // leave the lead's at 0.
    EXPECT_EQ(followerPart->onTap.invoke(), 1);
    EXPECT_EQ(follower->find("Tail")->getComponent<Probe>()->value, 6);  // 5 from the school, bumped once
    EXPECT_EQ(lead->find("Tail")->getComponent<Probe>()->value, 0);
    // The placement's [2, 0, 0] replaces the fish's own (0, -3, 0) and is then offset by the
    // parent: 10 + 2 = 12, with y back at 0.
    EXPECT_EQ(follower->position(), Vec3(12, 0, 0));
    // Lead was placed without a position, so it keeps the fish's -3 below the parent at x = 10.
    EXPECT_EQ(lead->position(), Vec3(10, -3, 0));

    // An override changes one field at a time: a list is replaced, a record merges key by key.
    EXPECT_FALSE(lead->activeFlag());
    // The override does not mention count, so the fish's 2 stays, not the class default of 1.
    EXPECT_EQ(leadPart->count, 2);
    EXPECT_EQ(leadPart->words, std::vector<std::string>{"c"});
    EXPECT_FLOAT_EQ(leadPart->look.size, 7.0f);
    EXPECT_EQ(leadPart->look.sprite, "scales");
    EXPECT_EQ(followerPart->words, (std::vector<std::string>{"a", "b"}));

    // Added children and components belong to the placing file and read its paths.
    ASSERT_NE(lead->find("Fin"), nullptr);
    // Fin was added by the scene, so its path begins with the placed name "Reef", not with
    // "School" or "Fish".
    EXPECT_EQ(lead->find("Fin")->getComponent<Part>()->target.get(), lead->find("Tail"));
    SceneObject* tail = follower->find("Tail");
    // The override's position replaces the template's (0, 0, -1) and stays relative to the parent.
    EXPECT_EQ(tail->localPosition(), Vec3(0, 1, 0));
    // The template gives Tail only a Probe; "components" in an override adds to that list.
    ASSERT_NE(tail->getComponent<Part>(), nullptr);
    EXPECT_EQ(tail->getComponent<Part>()->target.get(), rock);

    // A group's roots keep their names and reach each other; Type#2 picks the second of a kind.
    SceneObject* right = findObject("Right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(findObject("Left")->getComponent<Part>()->target.get(), right);
    // Both probes are checked because "Probe#2" counts from 1, so it is index 1 here and index 0
    // must stay untouched.
    auto probes = right->getComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_TRUE(probes[0]->enabled());
    EXPECT_EQ(probes[0]->value, 0);
    EXPECT_FALSE(probes[1]->enabled());
    EXPECT_EQ(probes[1]->value, 9);

    // The scene reaches inside what it placed through the placed names.
    auto* watcher = findObject("Watcher")->getComponent<Part>();
    EXPECT_EQ(watcher->target.get(), tail);
    // A path to an object with two probes, without a number, gives the first one.
    EXPECT_EQ(watcher->probe.get(), probes[0]);
}

// Cloning works on the expanded template, so the placed fish and the school's override of them
// have to be present in each clone, with references that stay inside that clone.
TEST_F(Templates, ClonesOfATemplateThatPlacesTemplatesAreWholeAndApart) {
    auto school = SceneLoader::loadTemplate("school");
    ASSERT_EQ(school->rootCount(), 1u);
    SceneObject* a = clone(*school);
    SceneObject* b = clone(*school, Vec3(0, 0, 5), Quat());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "School(Clone)");
    for (SceneObject* s : {a, b}) {
        // Comparing with a lookup from s itself would expose a reference shared between the two
        // clones.
        EXPECT_EQ(s->getComponent<Part>()->target.get(), s->find("Follower/Tail"));
        EXPECT_EQ(s->find("Lead")->getComponent<Part>()->target.get(), s->find("Lead/Tail"));
        // The 5 comes from the school's override, not from the fish file, whose probe keeps its
        // default of 0.
        EXPECT_EQ(s->find("Follower/Tail")->getComponent<Probe>()->value, 5);
    }
    // A group can be placed by files only.
    EXPECT_EQ(SceneLoader::loadTemplate("pair")->rootCount(), 2u);
    // A clone returns a single object, so a template with two roots gives null.
    EXPECT_EQ(clone(*SceneLoader::loadTemplate("pair")), nullptr);
}

// An error may lie in the scene, in a template or in an override, so each message has to say
// which. Each case wraps one entry in a scene and looks for those names in the error.
TEST_F(Templates, BadPlacementsNameTheFileTheTemplateAndTheOverride) {
    // The two files place each other, so expansion never ends unless the chain of open templates
    // is tracked. The error prints that chain, loop_a -> loop_b -> loop_a.
    write("loop_a", R"({"object": {"name": "A", "children": [{"template": "loop_b"}]}})");
    write("loop_b", R"({"object": {"name": "B", "children": [{"template": "loop_a"}]}})");
    write("selfish", R"({"object": {"name": "S", "children": [{"template": "selfish"}]}})");
    // Well-formed JSON whose reference leads nowhere, so the fault shows only when paths are
    // resolved, and it must be blamed on this file, not on the scene.
    write("broken", R"({"object": {"name": "Broken", "components": [{"type": "Part", "fields": {"target": "Nowhere"}}]}})");
    struct Case {
        const char* name;
        const char* entry;
        std::vector<const char*> mentions;
    };
    // Two cases place a fish as "Cod" to fix both halves of the path rule: the override key
    // "Cod/Tail" fails because keys use the template's names, and the field value "Fish/Tail"
    // fails because values use the placing file's.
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
    // Stands in the world throughout, so a bad entry that cleared or added anything changes the
    // lookup or the count below.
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


// A named pipe in place of a scene or a template file is an error at once, not a wait for a writer that never comes.
TEST_F(Templates, FilesThatAreNotRegularAreRefused) {
    std::filesystem::create_directories(dir_ / "scenes");
    // Asserted because the checks below mean nothing without the pipe, and opening one for reading
    // normally blocks until a writer appears.
    ASSERT_EQ(::mkfifo((dir_ / "scenes" / "pipe.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_ / "templates" / "pipe.json").c_str(), 0600), 0);
    // A directory can carry a .json name too, and needs its own message.
    std::filesystem::create_directories(dir_ / "scenes" / "folder.json");
    // loadScene reports failure by its return value and lastError, unlike loadSceneFromText, which
    // throws.
    EXPECT_FALSE(SceneLoader::loadScene("pipe"));
    EXPECT_NE(SceneLoader::lastError().find("scenes/pipe.json: is a named pipe, not a regular file"), std::string::npos)
        << SceneLoader::lastError();
    EXPECT_FALSE(SceneLoader::loadScene("folder"));
    EXPECT_NE(SceneLoader::lastError().find("is a directory"), std::string::npos) << SceneLoader::lastError();
    try {
        // The same refusal reached through a placement, which arrives as an exception from the
        // text loader.
        load(R"({"objects": [{"template": "pipe"}]})");
        ADD_FAILURE() << "placed a pipe";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("templates/pipe.json: is a named pipe"), std::string::npos) << e.what();
    }
}

// A template placed in a file adds its whole depth and size to the file's: bounds hold on the expanded file, where a
// small text could otherwise ask for a thousand levels of objects or gigabytes of field values.
TEST_F(Templates, ExpansionIsBoundedInDepthAndSize) {
    // Builds nested objects from the inside out, so index 0 ends up outermost: two levels with
    // prefix "D" give D0 holding D1 holding the innermost entry.
    auto chain = [](const std::string& prefix, int levels, const std::string& innermost) {
        std::string s = innermost;
        for (int i = levels - 1; i >= 0; --i)
            s = R"({"name": ")" + prefix + std::to_string(i) + R"(", "children": [)" + s + "]}";
        return s;
    };
    // 40 named levels plus Top make a template 41 levels deep, which is within the bound of 64 on
    // its own.
    write("tower", R"({"object": )" + chain("L", 40, R"({"name": "Top"})") + "}");
    std::string words;
    // The comma goes before every entry but the first, because JSON allows no trailing one.
    for (int i = 0; i < 20000; ++i) words += i ? ",\"\"" : "\"\"";
    write("wordy", R"({"object": {"name": "Wordy", "components": [{"type": "Part", "fields": {"words": [)" + words + "]}}]}}");
    std::string probes;
    // 200 components stay under the limit of 256 for one object, so the crowd template is valid
    // until it is repeated.
    for (int i = 0; i < 200; ++i) probes += std::string(i ? "," : "") + R"({"type": "Probe"})";
    write("crowd", R"({"object": {"name": "Crowd", "components": [)" + probes + "]}}");
    // Places one template n times as P0 to P(n-1); the distinct names let a test find a particular
    // copy.
    auto placements = [](const std::string& templateName, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"template": ")" + templateName + R"(", "name": "P)" + std::to_string(i) + "\"}";
        return s;
    };
    // The path L0/L1/.../L39, 40 names long, leads to the object that holds Top, not to Top
    // itself.
    std::string towerTop = "L0";
    for (int i = 1; i < 40; ++i) towerTop += "/L" + std::to_string(i);
    struct Case {
        const char* name;
        std::string objects;
        std::vector<const char*> mentions;
    };
    // The sizes are picked against the bounds. The tower under 30 levels is 30 + 41 = 71 deep, and
    // the added children reach 40 + 31 = 71. 200 wordy copies of 20000 words make 4000000 values.
    // 2001 crowds of 200 make 400200 components, where 2000 would land exactly on 400000.
    const Case cases[] = {
        {"a deep template placed deep", chain("D", 30, R"({"template": "tower"})"),
         {"scenes/reef.json", "template 'tower'", "41 levels", "deeper than 64"}},
        {"an override adding children deep inside",
         R"({"template": "tower", "overrides": {")" + towerTop + R"(": {"children": [)" + chain("X", 30, R"({"name": "Y"})") + "]}}}",
         {"deeper than 64"}},
        {"field values repeated by placements", placements("wordy", 200), {"template 'wordy'", "4000000 field values"}},
        {"components repeated by placements", placements("crowd", 2001), {"template 'crowd'", "400000 components"}},
        {"a name too long", R"({"name": ")" + std::string(300, 'n') + R"("})", {"object name", "300 bytes", "at most 256"}},
        {"too many components on one object",
         R"({"name": "Busy", "components": [)" + probes + "," + probes + "]}",
         {"'Busy'", "more than 256 components"}},
    };
    load(R"({"objects": [{"name": "Old"}]})");
    for (const Case& c : cases) {
        try {
            load(R"({"objects": [)" + c.objects + "]}");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SceneError& e) {
            std::string msg = e.what();
            // The message is cut to 400 characters, since it could quote part of a very long
            // input.
            for (const char* m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << c.name << ": " << msg.substr(0, 400) << "\n  lacks: " << m;
        }
        EXPECT_EQ(World::get().objectCount(), 1u) << c.name;
    }
    // Within the bounds the same templates load: the tower under 23 levels, its top 64 deep.
    load(R"({"objects": [)" + chain("D", 23, R"({"template": "tower"})") + "," + placements("wordy", 10) + "]}");
    std::string top = "D0";
    for (int i = 1; i < 23; ++i) top += "/D" + std::to_string(i);
    // The full path has 23 + 40 + 1 = 64 names, so finding it proves that the deepest allowed
    // object was built.
    EXPECT_NE(findObject(top + "/" + towerTop + "/Top"), nullptr);
    // The last of the ten placements still has its complete list, so nothing was cut short to stay
    // within the bounds.
    EXPECT_EQ(findObject("P9")->getComponent<Part>()->words.size(), 20000u);
}

}  // namespace
}  // namespace dive::test

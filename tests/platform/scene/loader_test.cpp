/*
 * Checks how scene and template text turns into live objects, and how clones of those objects are
 * wired. Holder carries a field of many kinds, so text loaded through SceneLoader passes through
 * Holder::visit and is then read back from the object found in the world. Bad text has to surface
 * as a SceneError whose message leads to the mistake, with the previous scene left standing. The
 * tests share the global Engine, World and template cache, so the Loader fixture resets the engine
 * around each one and clears the cache before it.
 */
#include <gtest/gtest.h>

#include "platform/log/log.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "probe.hpp"

namespace dive::test {
namespace {

// The order matters: visit pairs these values with a list of names by position, so a new mood
// needs its name at the same index there.
enum class Mood { Calm, Busy, Lost };

class Holder : public Component {
public:
    // Initial values differ from those the first test loads, so a field the loader skipped would
    // show up there.
    int count = 1;
    float speed = 2.5f;
    bool on = false;
    Vec3 offset;
    Color tint = Color::white();
    Quat turn;
    Mood mood = Mood::Calm;
    std::vector<float> weights;
    std::vector<Ref<SceneObject>> points;
    Ref<SceneObject> target;
    Ref<Probe> probe;
    SceneEvent onTap;
    TemplateRef spawn;
    // A record inside a list has its own visit, and an error in it is reported with index and key:
    // a depth of 1.5 in the first entry is named 'levels[0].depth'.
    struct Level {
        std::string name;
        int depth = 0;
        void visit(Fields& f) {
            f("name", name);
            f("depth", depth);
        }
    };
    std::vector<Level> levels;
    // The strings here are the keys scene text must use. A key that is not listed, such as
    // "cuont", is refused rather than ignored, so renaming one breaks the JSON in the tests below.
    void visit(Fields& f) override {
        // Indexed by the enum's value: "Lost" is entry 2 and so becomes Mood::Lost. The error for
        // an unknown mood quotes this list in the same order.
        static const char* const kMoods[] = {"Calm", "Busy", "Lost"};
        f("count", count);
        f("speed", speed);
        f("on", on);
        f("offset", offset);
        f("tint", tint);
        f("turn", turn);
        f.enumField("mood", mood, kMoods);
        f("weights", weights);
        f("points", points);
        f("target", target);
        f("probe", probe);
        f("onTap", onTap);
        f("spawn", spawn);
        f("levels", levels);
    }
};
REEFDIVE_COMPONENT(Holder);

class Loader : public ::testing::Test {
protected:
    // The cache is cleared as well as the world, so a template parsed by an earlier test cannot be
    // handed to this one.
    void SetUp() override {
        Engine::get().reset();
        SceneLoader::clearTemplateCache();
        setLogQuiet(true);
    }
    void TearDown() override {
        // The quiet setting outlives the fixture, so it has to be turned back on the way out or
        // later tests would run without their log.
        setLogQuiet(false);
        Engine::get().reset();
    }
};

// A stands first in the text but refers to B and B/C, which come after it. Its references can
// therefore only be filled once the whole tree exists.
TEST_F(Loader, ReadsEveryKindOfFieldAndResolvesReferences) {
    SceneLoader::loadSceneFromText(R"({"objects": [
      {"name": "A", "tag": "Player", "layer": 4, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Holder", "fields": {
         "count": 7, "speed": 0.5, "on": true, "offset": [1, 0, -1], "tint": "#ff8000", "turn": [0, 45, 0],
         "mood": "Lost", "weights": [1, 2.5], "points": ["B", "B/C"], "target": "B/C", "probe": "B",
         "onTap": [{"target": "B", "component": "Probe", "op": "Bump"}],
         "levels": [{"name": "reef", "depth": 30}]}}]},
      {"name": "B", "active": false, "components": [{"type": "Probe", "fields": {"value": 3}}],
       "children": [{"name": "C"}]}]})",
                                   "t.json", "t");
    SceneObject* a = findObject("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 4);
    // A yaw of 90 degrees turns forward onto the x axis; the tolerance covers rounding in the
    // trigonometry.
    EXPECT_NEAR(a->forward().x, 1.0f, 1e-5f);
    auto* h = a->getComponent<Holder>();
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 0.5f);
    EXPECT_TRUE(h->on);
    EXPECT_EQ(h->offset, Vec3(1, 0, -1));
    // The green byte of #ff8000 is 0x80, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(h->mood, Mood::Lost);
    EXPECT_EQ(h->weights, (std::vector<float>{1.0f, 2.5f}));
    ASSERT_TRUE(h->target);
    EXPECT_EQ(h->target->name(), "C");
    ASSERT_EQ(h->points.size(), 2u);
    // Two paths to one object must give the same pointer, not two objects that look alike.
    EXPECT_EQ(h->points[1].get(), h->target.get());
    ASSERT_TRUE(h->probe);
    // The text gives only the object's path "B"; the field's type, Ref<Probe>, decides which
    // component on it is meant.
    EXPECT_EQ(h->probe->value, 3);
    ASSERT_EQ(h->levels.size(), 1u);
    EXPECT_EQ(h->levels[0].depth, 30);
    // invoke reports how many calls it made. The one listed call raises value from 3 to 4, even
    // though B was loaded inactive.
    EXPECT_EQ(h->onTap.invoke(), 1);
    EXPECT_EQ(h->probe->value, 4);
    EXPECT_FALSE(h->probe->object().activeFlag());
}

// Each case pairs a bad text with fragments that must all appear in its error, then confirms that
// the world is as it was before the attempt.
TEST_F(Loader, BadFilesAreRejectedWholeWithTheFileObjectAndField) {
    struct Case {
        std::string text;
        std::vector<const char*> mentions;
    };
    // A hostile file: nesting that would take the parser or the builder down with it.
    std::string deepJson = R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"weights": )" +
                           std::string(5000, '[') + std::string(5000, ']') + "}}]}]}";
    std::string deepObjects = R"({"name": "A"})";
    // Wraps from the inside out: 80 rounds around the innermost object give 81 levels.
    for (int i = 0; i < 80; ++i) deepObjects = R"({"name": "A", "children": [)" + deepObjects + "]}";
    deepObjects = R"({"objects": [)" + deepObjects + "]}";
    // The cases run from structure (nesting, unknown types and keys) to single values. For
    // instance 1e39 is a valid JSON number but lies above the largest float, about 3.4e38, so it
    // must be refused instead of becoming infinity.
    const Case cases[] = {
        {deepJson, {"bad.json", "nest deeper"}},
        {deepObjects, {"bad.json", "A/A/A", "deeper than"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"bad.json", "'A'", "Nope", "Holder", "Probe"}},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "fields": {"count": "x"}}]}]}]})",
         {"'A/B'", "'count'", "integer", "a string"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"target": "Missing"}}]}]})",
         {"'A'", "'target'", "Missing"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
         {"unknown field 'cuont'", "count"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mood": "Happy"}}]}]})",
         {"'mood'", "Happy", "Calm, Busy, Lost"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"probe": "A"}}]}]})",
         {"'probe'", "no component"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"levels": [{"depth": 1.5}]}}]}]})",
         {"'levels[0].depth'"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onTap": [{"target": "A", "component": "Holder", "op": "Fly"}]}}]}]})",
         {"'onTap[0]'", "Fly"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onTap": [{"target": null, "component": "Holder", "op": "Fly"}]}}]}]})",
         {"'onTap[0]'", "needs a target"}},
        {R"({"objects": [{"name": "A", "layer": 40}]})", {"'A'", "layer"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 1e39}}]}]})",
         {"'speed'", "finite"}},
        {R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})", {"'A'", "position", "element 1 is 1e+300, too large"}},
        {R"({"objects": [{"name": "A", "position": [0, 1]}]})", {"'A'", "position", "a list of 2 numbers"}},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"offset": [0, "1", 2]}}]}]})",
         {"'offset'", "element 1 is a string"}},
        {R"({"objects": [{"nam": "A"}]})", {"name"}},
        {R"({"objects": [ {"name": "A"} )", {"bad.json", "not valid JSON: parse error"}},
    };
    // The scene that has to survive each failed load below. Its scene name differs from "bad", so
    // a load that switched the name too early is noticed.
    SceneLoader::loadSceneFromText(R"({"objects": [{"name": "Old"}]})", "old.json", "old");
    for (const Case& c : cases) {
        // Only SceneError is caught, so a failure that escapes as another exception type fails the
        // test.
        try {
            SceneLoader::loadSceneFromText(c.text, "bad.json", "bad");
            // Cut to 200 characters because the deep case alone holds 10000 brackets.
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 200);
        } catch (const SceneError& e) {
            std::string msg = e.what();
            for (const char* m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << msg << " lacks " << m;
            // The JSON library starts its own messages with this prefix; users should see the
            // loader's wording instead.
            EXPECT_EQ(msg.find("[json.exception"), std::string::npos) << msg;
        }
        // Nothing of the bad file was built; the old scene is intact.
        EXPECT_NE(findObject("Old"), nullptr);
        EXPECT_EQ(findObject("A"), nullptr);
        // Catches leftovers under any name, such as a child B built before its parent's load
        // failed.
        EXPECT_EQ(World::get().objectCount(), 1u);
        EXPECT_EQ(World::get().currentSceneName(), "old");
    }
}

// An int field takes exactly the range of a 32-bit int. The JSON library keeps non-negative numbers as unsigned
// 64-bit, so the largest of them must not wrap to -1 on the way in.
TEST_F(Loader, IntegerFieldsTakeExactlyTheirRange) {
    // Pastes the number into the JSON as written, so the parser sees the exact digits. Each call
    // replaces the scene, and a refused value throws before the lookup of A.
    auto countOf = [](const std::string& value) {
        SceneLoader::loadSceneFromText(
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": )" + value + "}}]}]}",
            "ints.json", "ints");
        return findObject("A")->getComponent<Holder>()->count;
    };
    EXPECT_EQ(countOf("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(countOf("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(countOf("0"), 0);
    // Several of these would look valid after a careless narrowing: 4294967295 cut to 32 bits is
    // -1, and -9223372036854775808 is 0.
    for (const char* bad : {"2147483648", "-2147483649", "4294967295", "18446744073709551615", "-9223372036854775808",
                            "1.5", "1e300"}) {
        try {
            countOf(bad);
            ADD_FAILURE() << bad << " loaded as " << findObject("A")->getComponent<Holder>()->count;
        } catch (const SceneError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("'count' must be an integer in -2147483648..2147483647, got "), std::string::npos) << msg;
            // The message prints 1e300 with a signed exponent, as 1e+300, so the expected text is
            // chosen by the second character. The whole numbers must come back digit for digit.
            EXPECT_NE(msg.find(std::string("got ") + (bad[1] == '.' ? "1.5" : bad[1] == 'e' ? "1e+300" : bad)),
                      std::string::npos)
                << msg;
        }
    }
}

TEST_F(Loader, ClonesAreNamedAfterTheTemplateAndRefsInsideAreRemapped) {
    auto t = SceneLoader::templateFromText(R"({"object": {"name": "Fish", "position": [0, -3, 0],
        "components": [{"type": "Holder", "fields": {"target": "Fish/Tail"}}],
        "children": [{"name": "Tail", "position": [0, 0, -1]}]}})",
                                           "fish");
    SceneObject* a = clone(*t);
    // A given position and rotation replace the template's own, whereas the clone above keeps (0,
    // -3, 0).
    SceneObject* b = clone(*t, Vec3(10, 0, 0), Quat::euler(0, 180, 0));
    EXPECT_EQ(a->name(), "Fish(Clone)");
    EXPECT_EQ(a->position(), Vec3(0, -3, 0));
    EXPECT_EQ(b->position(), Vec3(10, 0, 0));
    // Tail sits at z = -1 in its parent; the half turn about y carries it to z = +1.
    EXPECT_NEAR(b->find("Tail")->position().z, 1.0f, 1e-5f);
    EXPECT_EQ(a->getComponent<Holder>()->target.get(), a->find("Tail"));
    EXPECT_EQ(b->getComponent<Holder>()->target.get(), b->find("Tail"));

    // Cloning a live object copies its current state; references outside the tree stay as they were.
    SceneObject* outside = createObject("Outside");
    auto* h = a->getComponent<Holder>();
    h->count = 99;
    // The object lies outside the tree being cloned, so there is no copy of it to switch to.
    h->points.emplace_back(outside);
    SceneObject* c = clone(*a);
    EXPECT_EQ(c->name(), "Fish(Clone)(Clone)");
    auto* hc = c->getComponent<Holder>();
    EXPECT_EQ(hc->count, 99);
    EXPECT_EQ(hc->target.get(), c->find("Tail"));
    ASSERT_EQ(hc->points.size(), 1u);
    EXPECT_EQ(hc->points[0].get(), outside);

    // Objects made at run time may share a name, and an object may carry two components of one type: the copy's
    // references still reach the copies of exactly what the original's reached.
    SceneObject* school = createObject("School");
    // A decoy: the first child has the same name as the second, so finding the target again by its
    // path would stop at this one.
    createObject("Fish(Clone)", school);
    SceneObject* second = createObject("Fish(Clone)", school);
    second->addComponent<Probe>()->value = 1;
    // The second Probe on one object, so that a lookup by type alone would give value 1 instead of
    // 2.
    auto* secondProbe = second->addComponent<Probe>();
    secondProbe->value = 2;
    auto* sh = school->addComponent<Holder>();
    sh->target.reset(second);
    sh->probe.reset(secondProbe);
    // Turned on all three axes and compared exactly below, so a copy that went through angles or
    // rounded text would be likely to show.
    sh->turn = Quat::euler(10, 20, 30);
    sh->onTap.calls.push_back({Ref<SceneObject>(second), "Probe", "Bump"});
    SceneObject* copy = clone(*school);
    ASSERT_EQ(copy->children().size(), 2u);
    // Children keep their order in the copy, which is what tells the two namesakes apart.
    SceneObject* copiedSecond = copy->children()[1];
    auto* ch = copy->getComponent<Holder>();
    EXPECT_EQ(ch->target.get(), copiedSecond);
    ASSERT_TRUE(ch->probe);
    EXPECT_EQ(ch->probe.get(), copiedSecond->getComponents<Probe>()[1]);
    EXPECT_EQ(ch->probe->value, 2);
    EXPECT_EQ(ch->turn.x, sh->turn.x);  // bit for bit
    EXPECT_EQ(ch->turn.w, sh->turn.w);
    ASSERT_EQ(ch->onTap.calls.size(), 1u);
    EXPECT_EQ(ch->onTap.calls[0].target.get(), copiedSecond);
}

}  // namespace
}  // namespace dive::test

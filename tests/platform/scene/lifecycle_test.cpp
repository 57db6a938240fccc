#include <gtest/gtest.h>

#include "platform/scene/scene_loader.hpp"
#include "platform/time/loop.hpp"
#include "platform/time/time.hpp"
#include "probe.hpp"

namespace dive::test {
REEFDIVE_COMPONENT(Probe);

// Builds a child with a probe on it while it is being created, as generated content does.
class ChildBuilder : public Component {
public:
    void created() override {
        Journal().push_back("builder.begin");
        NextLabel() = "child";
        createObject("Child", &object())->addComponent<Probe>();
        NextLabel() = "p";
        Journal().push_back("builder.end");
    }
};
REEFDIVE_COMPONENT(ChildBuilder);

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().reset();
        Journal().clear();
    }
    void TearDown() override { Engine::get().reset(); }
    static Probe* Make(const std::string& label, SceneObject* parent = nullptr) {
        NextLabel() = label;
        auto* p = createObject(label, parent)->addComponent<Probe>();
        NextLabel() = "p";
        return p;
    }
    static void Frame() { Engine::get().runFrame(0.02f); }
    static std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
};

TEST_F(Lifecycle, CreatedThenStartBeforeFirstUpdateThenAfterUpdate) {
    Make("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.created"}));
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.start", "a.update", "a.after"}));
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.update", "a.after"}));
}

TEST_F(Lifecycle, ACreatedThatAddsComponentsNeverRunsTheSceneFilesLaterComponentsInsideIt) {
    // The child is created at once, inside its builder; the scene's next component waits until the builder is
    // done, so it finds the child complete (a seabed's collider, say, before the reef casts its rays at it).
    SceneLoader::loadSceneFromText(R"({"objects": [
        {"name": "Builder", "components": [{"type": "ChildBuilder"}]},
        {"name": "Later", "components": [{"type": "Probe", "fields": {"label": "later"}}]}]})",
                                   "order.json", "order");
    EXPECT_EQ(Take(), (std::vector<std::string>{"builder.begin", "child.created", "builder.end", "later.created"}));
}

TEST_F(Lifecycle, DisabledAndInactiveGetNothingUntilEnabled) {
    Probe* d = Make("d");
    d->setEnabled(false);
    SceneObject* holder = createObject("holder");
    holder->setActive(false);
    Probe* i = Make("i", holder);
    EXPECT_EQ(Take(), (std::vector<std::string>{"d.created"}));  // nothing for the inactive one yet
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty());
    d->setEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"d.start", "d.update", "d.after"}));
    holder->setActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"i.created"}));
    Frame();
    auto j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "i.start"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "i.update"), 1);
    (void)i;
}

// A component added while the world runs its updates starts before its own first update, next frame.
class Spawner : public Component {
public:
    bool done = false;
    void update() override {
        if (done) return;
        done = true;
        NextLabel() = "late";
        createObject("late")->addComponent<Probe>();
        NextLabel() = "p";
    }
};

TEST_F(Lifecycle, CloneMadeDuringAPassIsCreatedAtOnceAndStartsBeforeItsFirstUpdate) {
    createObject("spawner")->addComponent<Spawner>();
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.created"}));
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"late.start", "late.update", "late.after"}));
}

class Killer : public Component {
public:
    Ref<SceneObject> victim;
    bool sawVictimAfterDestroy = false;
    void update() override {
        if (!victim) return;
        destroy(victim.get());
        sawVictimAfterDestroy = static_cast<bool>(victim);  // still there until the pass ends
    }
};

TEST_F(Lifecycle, DestroyDuringAPassTakesEffectAtItsEndAndHandlesReadEmpty) {
    Probe* v = Make("v");
    Ref<Probe> handle(v);
    Ref<SceneObject> objHandle(&v->object());
    auto* k = createObject("killer")->addComponent<Killer>();
    k->victim = &v->object();
    Frame();
    EXPECT_TRUE(k->sawVictimAfterDestroy);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(objHandle);
    EXPECT_EQ(handle.get(), nullptr);
    auto j = Take();
    EXPECT_NE(std::find(j.begin(), j.end(), "v.destroyed"), j.end());
    // Destroying an object takes its children and their components along, children first.
    Probe* parent = Make("parent");
    Make("child", &parent->object());
    Take();
    destroy(&parent->object());
    EXPECT_EQ(Take(), (std::vector<std::string>{"child.destroyed", "parent.destroyed"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    Probe* p = Make("p");
    Ref<Probe> h(p);
    destroy(&p->object(), 0.5f);
    for (int i = 0; i < 24; ++i) Frame();  // 0.48 s
    EXPECT_TRUE(h);
    Frame();
    Frame();
    EXPECT_FALSE(h);
    // Removing only a component leaves the object.
    Probe* q = Make("q");
    SceneObject* qo = &q->object();
    Ref<SceneObject> qh(qo);
    destroy(q);
    EXPECT_TRUE(qh);
    EXPECT_EQ(qo->getComponent<Probe>(), nullptr);
}

TEST_F(Lifecycle, RoutinesWaitGameTimeAndEndWithTheirComponent) {
    Probe* p = Make("p");
    int fired = 0, repeats = 0;
    p->waitThenCallback(0.1f, [&] { ++fired; });
    p->invokeRepeating([&] { ++repeats; }, 0.2f, 0.2f);
    for (int i = 0; i < 4; ++i) Frame();  // 0.08 s
    EXPECT_EQ(fired, 0);
    Frame();
    Frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(repeats, 0);  // the first call comes after one period
    for (int i = 0; i < 5; ++i) Frame();  // 0.22 s
    EXPECT_EQ(repeats, 1);
    Probe* q = Make("q");
    int late = 0;
    q->waitThenCallback(0.1f, [&] { ++late; });
    destroy(q);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(repeats, 2);
}

// A repeating timer keeps its own schedule: a period that is not a whole number of frames does not stretch to
// the next whole frame each time, and a frame longer than the period makes up the calls it spans.
TEST_F(Lifecycle, RepeatingTimersKeepASteadyRate) {
    Probe* p = Make("p");
    int calls = 0;
    p->invokeRepeating([&] { ++calls; }, 0.05f, 0.05f);
    for (int i = 0; i < 50; ++i) Frame();  // 1 s in steps of 0.02 s
    const int first = calls;
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_EQ(calls - first, 20) << "a steady 20 a second, not one every third frame";
    Engine::get().runFrame(0.1f);
    EXPECT_EQ(calls - first, 22) << "two due times in one long frame";
}

TEST_F(Lifecycle, EndOfFrameTaskRunsAfterAfterUpdate) {
    Probe* p = Make("p");
    Frame();
    Take();
    p->atEndOfFrame([] { Journal().push_back("eof"); });
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"p.update", "p.after", "eof"}));
}

TEST_F(Lifecycle, SurvivorsKeepTheirStateAcrossSceneLoads) {
    SceneLoader::install();
    const char* scene = R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe",
        "fields": {"label": "keeper"}}]}, {"name": "Temp", "components": [{"type": "Probe",
        "fields": {"label": "temp"}}]}]})";
    SceneLoader::loadSceneFromText(scene, "a.json", "a");
    Probe* keeper = findObject("Keeper")->getComponent<Probe>();
    keepAcrossScenes(&keeper->object());
    keeper->value = 42;
    Frame();
    Take();
    SceneLoader::loadSceneFromText(R"({"objects": [{"name": "New"}]})", "b.json", "b");
    auto j = Take();
    EXPECT_EQ(j, (std::vector<std::string>{"temp.destroyed"}));
    ASSERT_NE(findObject("Keeper"), nullptr);
    EXPECT_EQ(findObject("Keeper")->getComponent<Probe>()->value, 42);
    EXPECT_EQ(findObject("Temp"), nullptr);
    EXPECT_NE(findObject("New"), nullptr);
    EXPECT_EQ(World::get().currentSceneName(), "b");
}

// Engine systems (input, physics, animation, drawing) get the same promise as components: a removal asked for in
// their moment happens when the moment ends, so the rest of the moment never meets a half-removed object.
class RemovingSystem final : public EngineSystem {
public:
    const char* name() const override { return "removing"; }
    void animate(float) override {
        if (!victim) return;
        destroy(victim.get());
        stillThere = static_cast<bool>(victim);
    }
    Ref<SceneObject> victim;
    bool stillThere = false;
};

TEST_F(Lifecycle, RemovalsAskedForBySystemsWaitForTheEndOfTheirMoment) {
    auto sys = std::make_shared<RemovingSystem>();
    Engine::get().addSystem(sys);
    Probe* v = Make("v");
    sys->victim = &v->object();
    Ref<Probe> h(v);
    Frame();
    EXPECT_TRUE(sys->stillThere);
    EXPECT_FALSE(h);
    auto j = Take();
    // Removed before the afterUpdate pass of the same frame.
    EXPECT_EQ(std::find(j.begin(), j.end(), "v.after"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "v.destroyed"), j.end());
}

// Writes down only the enable hooks, after created() so the order shows.
class EnableProbe : public Component {
public:
    std::string label = NextLabel();
    void created() override { Journal().push_back(label + ".created"); }
    void becameEnabled() override { Journal().push_back(label + ".enabled"); }
    void becameDisabled() override { Journal().push_back(label + ".disabled"); }
};

TEST_F(Lifecycle, EnableHooksFollowTheComponentAndItsTree) {
    SceneObject* holder = createObject("holder");
    NextLabel() = "e";
    auto* e = createObject("e", holder)->addComponent<EnableProbe>();
    NextLabel() = "off";
    auto* off = createObject("off", holder)->addComponent<EnableProbe>();
    NextLabel() = "p";
    off->setEnabled(false);
    // Added to an active object: created and enabled at once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"e.created", "e.enabled", "off.created", "off.enabled", "off.disabled"}));
    e->setEnabled(false);
    e->setEnabled(false);  // no change, no call
    e->setEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"e.disabled", "e.enabled"}));
    holder->setActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"e.disabled"}));
    e->setEnabled(false);  // on an inactive tree: nothing now, and nothing when the tree comes back
    holder->setActive(true);
    off->setEnabled(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"off.enabled"}));

    // Inactive from the start: created, then enabled, when the tree first comes alive.
    SceneObject* later = createObject("later");
    later->setActive(false);
    NextLabel() = "l";
    later->addComponent<EnableProbe>();
    NextLabel() = "p";
    EXPECT_TRUE(Take().empty());
    later->setActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"l.created", "l.enabled"}));
}

// A second copy of a kept-for-good service removes itself the moment it is created.
class SelfRemover : public EnableProbe {
public:
    void created() override {
        EnableProbe::created();
        destroy(&object());
    }
};

TEST_F(Lifecycle, ACreatedThatRemovesItsOwnObjectEndsThere) {
    NextLabel() = "dup";
    createObject("dup")->addComponent<SelfRemover>();
    NextLabel() = "p";
    EXPECT_EQ(Take(), (std::vector<std::string>{"dup.created"})) << "no enable hook on what is gone";
    EXPECT_EQ(World::get().find("dup"), nullptr);
    Frame();
    EXPECT_TRUE(Take().empty());
}

// A disable hook that removes a sibling object while the tree is being walked.
class SiblingRemover : public Component {
public:
    Ref<SceneObject> victim;
    void becameDisabled() override { destroy(victim.get()); }
};

TEST_F(Lifecycle, RemovalsFromEnableHooksWaitUntilTheTreeIsSettled) {
    SceneObject* holder = createObject("holder");
    auto* r = createObject("remover", holder)->addComponent<SiblingRemover>();
    Probe* victim = Make("victim", holder);
    r->victim = &victim->object();
    Ref<Probe> h(victim);
    holder->setActive(false);
    EXPECT_FALSE(h);
    EXPECT_EQ(holder->childCount(), 1);
}

TEST_F(Lifecycle, OnlyOverriddenHooksLandOnTickLists) {
    EXPECT_EQ(hookMaskOf<Spawner>(), static_cast<uint32_t>(kHookUpdate));
    EXPECT_EQ(hookMaskOf<Probe>(), static_cast<uint32_t>(kHookUpdate | kHookAfterUpdate));
    struct Mover : Component {
        void rootMotion() override {}
    };
    EXPECT_EQ(hookMaskOf<Mover>(), static_cast<uint32_t>(kHookRootMotion));
    EXPECT_TRUE(createObject("m")->addComponent<Mover>()->overrides(kHookRootMotion));
}

}  // namespace
}  // namespace dive::test

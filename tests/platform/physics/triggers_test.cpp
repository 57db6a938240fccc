// Trigger callbacks: order, both sides, bodies' objects, and exits when a collider goes away.
#include "physics_fixture.hpp"

namespace dive::test {
namespace {

// Writes "<label> enter|stay|exit <other object>" for every callback it hears.
class TriggerProbe final : public Component {
public:
    // Borrowed, not owned. probe() sets it right after adding the component, and note()
    // dereferences it without a check, so it must be set before the first step that could report
    // something.
    std::vector<std::string>* log = nullptr;
    std::string label;
    // Runs after the enter line is written, so a hook that destroys objects still leaves that line
    // in the log.
    std::function<void(Collider&)> onEnter;
    void triggerEnter(Collider& other) override {
        note("enter", other);
        if (onEnter) onEnter(other);
    }
    void triggerStay(Collider& other) override { note("stay", other); }
    void triggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* what, Collider& other) {
        log->push_back(label + " " + what + " " + other.object().name());
    }
};

class Triggers : public PhysicsTest {
protected:
    // One object may carry several probes. They share the fixture's log and are told apart by
    // label alone.
    TriggerProbe* probe(SceneObject* o, const std::string& label) {
        auto* p = o->addComponent<TriggerProbe>();
        p->log = &log;
        p->label = label;
        return p;
    }
    // Entries of the log since the last call.
    std::vector<std::string> take() {
        // The log only grows, so seen never passes its end and a call with nothing new returns an
        // empty list.
        std::vector<std::string> out(log.begin() + static_cast<long>(seen), log.end());
        seen = log.size();
        return out;
    }
    std::vector<std::string> log;
    size_t seen = 0;
};

using Lines = std::vector<std::string>;

// The pool spans y -10 to 0. Feet that start at y 2 and sink at 10 m/s move 0.2 m a step, so they
// stand at 0.2 after nine steps and touch after ten.
TEST_F(Triggers, EnterStayExitReachBothSidesInOrder) {
    SceneObject* water = MakeWater({0, -5, 0}, {20, 10, 20});
    SceneObject* diver = MakeDiver({0, 2, 0});
    probe(water, "water");
    probe(diver, "diver");
    auto* body = diver->getComponent<PhysicsBody>();
    // Gravity would add to the set speed and bring the entry forward by some steps.
    body->setUseGravity(false);
    body->setVelocity({0, -10, 0});

    // The capsule's feet reach the surface (y 0) after 2 m, in the 10th step.
    Step(9);
    EXPECT_EQ(take(), Lines{});
    Step(1);
    EXPECT_EQ(take(), (Lines{"water enter Diver", "diver enter Water"}));
    Step(2);
    // The step that enters reports no stay. The two steps after it report one stay for each side.
    EXPECT_EQ(take(),
              (Lines{"water stay Diver", "diver stay Water", "water stay Diver", "diver stay Water"}));

    // At y 30 the diver is clear of the pool, and four more steps at 0.2 m would lower it by less
    // than a metre, so it cannot come back in.
    body->setPosition({0, 30, 0});
    Step(1);
    EXPECT_EQ(take(), (Lines{"water exit Diver", "diver exit Water"}));
    Step(3);
    EXPECT_EQ(take(), Lines{});
}

// The log names the object that owns the collider, here Legs, even when the body above it is what
// moves. Within the pair the order is the trigger's side, then the collider's own object, then the
// body's object.
TEST_F(Triggers, TheBodysObjectHearsAboutItsChildColliders) {
    SceneObject* water = MakeWater({0, -5, 0}, {20, 10, 20});
    SceneObject* diver = createObject("Diver");
    diver->setPosition({0, -5, 0});
    auto* body = diver->addComponent<PhysicsBody>();
    body->setUseGravity(false);
    SceneObject* legs = createObject("Legs", diver);
    legs->addComponent<CapsuleCollider>();
    probe(water, "water");
    probe(diver, "diver");
    probe(legs, "legs");

    Step(1);
    EXPECT_EQ(take(), (Lines{"water enter Legs", "legs enter Water", "diver enter Water"}));
    // A trigger riding on the body is its own volume, and it moves with the body.
    SceneObject* sensor = createObject("Sensor", diver);
    // The probes sit on the diver and its legs, not on the sensor, so a line about the rock from
    // "diver" shows that the sensor's contact was passed up to the body's object.
    auto* sphere = sensor->addComponent<SphereCollider>();
    sphere->setTrigger(true);
    MakeBox("Rock", {0, -5, 30}, {2, 2, 2});
    // At 1 m a step the body needs about 29 steps to the rock's near face at z 29. It also leaves
    // the water at z 10 on the way, so the checks below search the lines instead of comparing the
    // whole list.
    body->setVelocity({0, 0, 50});
    Step(1);
    take();
    Step(29);
    Lines lines = take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "diver enter Rock"), lines.end());
    // The legs and the rock are both solid, so their contact is no trigger event, and the legs do
    // not hear of what the sensor meets.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "legs enter Rock"), lines.end());
}

// The pools share the face at x 0, and the jump from x -1 to 1 changes volumes within one step.
// The exit must come first: a listener that keeps one current volume would otherwise clear the
// pool it has just entered.
TEST_F(Triggers, LeavingOneVolumeAndEnteringTheNextEndsInTheNext) {
    SceneObject* a = MakeWater({-1, 0, 0}, {2, 2, 2});
    a->setName("PoolA");
    SceneObject* b = MakeWater({1, 0, 0}, {2, 2, 2});
    b->setName("PoolB");
    SceneObject* ball = createObject("Ball");
    ball->setPosition({-1, 0, 0});
    ball->addComponent<SphereCollider>()->setRadius(0.1f);
    ball->addComponent<PhysicsBody>()->setUseGravity(false);
    probe(ball, "ball");
    Step(1);
    EXPECT_EQ(take(), (Lines{"ball enter PoolA"}));
    ball->getComponent<PhysicsBody>()->setPosition({1, 0, 0});
    Step(1);
    EXPECT_EQ(take(), (Lines{"ball exit PoolA", "ball enter PoolB"}));
}

// The rock lies wholly inside the water, so silence here comes from neither side having a body,
// not from a lack of overlap.
TEST_F(Triggers, StaticThingsInsideATriggerReportNothing) {
    SceneObject* water = MakeWater({0, 0, 0}, {20, 20, 20});
    SceneObject* rock = MakeBox("Rock", {0, 0, 0}, {1, 1, 1});
    probe(water, "water");
    probe(rock, "rock");
    Step(5);
    EXPECT_EQ(take(), Lines{});
    // A kinematic body does count.
    rock->addComponent<PhysicsBody>()->setKinematic(true);
    Step(1);
    EXPECT_EQ(take(), (Lines{"water enter Rock", "rock enter Water"}));
}

// The rock's top is at y 0.5. A sphere centred at 0.9 overlaps it if its radius is above 0.4, and
// at y 5 it is well clear.
TEST_F(Triggers, ABodyCarryingOnlyATriggerReportsAgainstStaticThings) {
    // A chest's pick-up volume on a kinematic body, lowered onto a rock.
    SceneObject* rock = MakeBox("Rock", {0, 0, 0}, {1, 1, 1});
    SceneObject* chest = createObject("Chest");
    chest->setPosition({0, 5, 0});
    chest->addComponent<PhysicsBody>()->setKinematic(true);
    chest->addComponent<SphereCollider>()->setTrigger(true);
    probe(rock, "rock");
    probe(chest, "chest");
    Step(2);
    EXPECT_EQ(take(), Lines{});
    chest->setPosition({0, 0.9f, 0});
    Step(1);
    // Within a pair the trigger's side hears first.
    EXPECT_EQ(take(), (Lines{"chest enter Rock", "rock enter Chest"}));
}

TEST_F(Triggers, LayerMatrixAlsoFiltersTriggers) {
    SceneObject* water = MakeWater({0, 0, 0}, {20, 20, 20});
    water->setLayer(4);
    SceneObject* diver = MakeDiver({0, 0, 0});
    diver->setLayer(8);
    diver->getComponent<PhysicsBody>()->setUseGravity(false);
    probe(water, "water");
    Physics::ignoreLayerCollision(4, 8);
    Step(2);
    EXPECT_EQ(take(), Lines{});
    // Nothing moves between the two checks. Lifting the ignore makes the standing overlap count as
    // new, so the next step reports an enter and not a stay.
    Physics::ignoreLayerCollision(4, 8, false);
    Step(1);
    EXPECT_EQ(take(), (Lines{"water enter Diver"}));
}

struct GoneCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
    const char* name;
    // Takes the diver's collider away one way or another; true when the removal is immediate (destroy).
    void (*remove)(SceneObject* diver, SceneObject* water);
};

class ExitWhenGone : public Triggers, public ::testing::WithParamInterface<GoneCase> {};

// The diver's probe must stay silent in every case, also when just the collider is switched off
// and the probe itself lives on.
TEST_P(ExitWhenGone, OnlyTheSideThatStaysHearsTheExit) {
    SceneObject* water = MakeWater({0, -5, 0}, {20, 10, 20});
    SceneObject* diver = MakeDiver({0, -5, 0});
    diver->getComponent<PhysicsBody>()->setUseGravity(false);
    probe(water, "water");
    probe(diver, "diver");
    Step(1);
    EXPECT_EQ(take().size(), 2u);
    GetParam().remove(diver, water);
    Step(1);
    // note() reads the name through the collider's object, so the exit has to be delivered while
    // both can still be read, even after a destroy. Reading the log after a step accepts an exit
    // sent either during the removal or in that step.
    EXPECT_EQ(take(), (Lines{"water exit Diver"})) << GetParam().name;
    Step(2);
    EXPECT_EQ(take(), Lines{}) << GetParam().name;
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in GoneCase.
INSTANTIATE_TEST_SUITE_P(
    Ways, ExitWhenGone,
    ::testing::Values(
        GoneCase{"destroy_collider",
                 [](SceneObject* d, SceneObject*) { destroy(d->getComponent<CapsuleCollider>()); }},
        GoneCase{"destroy_object", [](SceneObject* d, SceneObject*) { destroy(d); }},
        GoneCase{"disable_collider",
                 [](SceneObject* d, SceneObject*) { d->getComponent<CapsuleCollider>()->setEnabled(false); }},
        GoneCase{"deactivate_object", [](SceneObject* d, SceneObject*) { d->setActive(false); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Triggers, DestroyingTheVolumeTellsWhoWasInside) {
    SceneObject* water = MakeWater({0, -5, 0}, {20, 10, 20});
    SceneObject* diver = MakeDiver({0, -5, 0});
    diver->getComponent<PhysicsBody>()->setUseGravity(false);
    probe(water, "water");
    probe(diver, "diver");
    Step(1);
    take();
    // The exit goes out while the volume is still there to be named.
    destroy(water);
    // No step runs between destroy() and this check, so the exit must be sent from within
    // destroy(). The step that follows must not send it again.
    EXPECT_EQ(take(), (Lines{"diver exit Water"}));
    Step(1);
    EXPECT_EQ(take(), Lines{});
}

// Covers receivers that destroy things while callbacks are being handed out: first another
// receiver still waiting its turn, then the other collider of the pair.
TEST_F(Triggers, NoCallbacksReachDestroyedComponents) {
    SceneObject* water = MakeWater({0, -5, 0}, {20, 10, 20});
    SceneObject* diver = MakeDiver({0, -5, 0});
    diver->getComponent<PhysicsBody>()->setUseGravity(false);
    TriggerProbe* first = probe(diver, "first");
    TriggerProbe* second = probe(diver, "second");
    probe(water, "water");
    // The first to hear about the water removes the second probe, and later the whole volume.
    first->onEnter = [second](Collider&) { destroy(second); };
    Step(1);
    EXPECT_EQ(take(), (Lines{"water enter Diver", "first enter Water"}));
    // The hook still holds the pointer to the destroyed second probe, so it must be cleared before
    // another enter can reach it.
    first->onEnter = nullptr;
    Step(1);
    EXPECT_EQ(take(), (Lines{"water stay Diver", "first stay Water"}));

    // A receiver that destroys the other collider ends that pair's callbacks at once.
    SceneObject* pool = MakeWater({0, -5, 0}, {4, 4, 4});
    pool->setName("Pool");
    TriggerProbe* poolProbe = probe(pool, "pool");
    poolProbe->onEnter = [](Collider& other) { destroy(&other.object()); };
    Step(1);
    Lines lines = take();
    // Two volumes now hold the diver, so these checks count lines and do not depend on which pair
    // is served first. The pool hears its enter, the diver is gone before its own side is told,
    // and the water gets one exit.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "pool enter Diver"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "first enter Pool"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "water exit Diver"), 1);
    Step(1);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(Triggers, DisabledComponentsStillHearTriggers) {
    // The swimmer motor is switched on only after the jump; it must already know it is in the water.
    SceneObject* water = MakeWater({0, -5, 0}, {20, 10, 20});
    SceneObject* diver = MakeDiver({0, -5, 0});
    diver->getComponent<PhysicsBody>()->setUseGravity(false);
    probe(water, "water");
    // This switches off the listening component only. The collider and body stay enabled, so the
    // overlap itself is still found.
    probe(diver, "motor")->setEnabled(false);
    Step(1);
    EXPECT_EQ(take(), (Lines{"water enter Diver", "motor enter Water"}));
}

}  // namespace
}  // namespace dive::test

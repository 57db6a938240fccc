// The fish flock controller on the main thread: turns, the depth limit, the group area, the kill queue, the
// hooks, and the lifecycle against the worker.
#include <algorithm>
#include <string>
#include <vector>

#include "content/fish/blood_cloud.hpp"
#include "platform/render/render_group.hpp"
#include "tests/marine/flock_fixtures.hpp"
#include "tests/marine/schools_fixture.hpp"

namespace dive {
namespace {

using test::Hunter;
using test::School;
using test::json;
using test::V;

class FlockController : public test::SchoolsTest {};

// Which school handed in a request in each frame (-1: none), read off the hand-over flags.
std::vector<int> RequestsOver(int frames, const std::vector<FishFlockController*>& schools) {
    std::vector<int> who;
    for (int f = 0; f < frames; ++f) {
        Engine::get().runFrame(test::SchoolsTest::kDt);
        // Once the worker is idle, only a request handed in this very frame is still out (its signal comes
        // with the next frame).
        EXPECT_TRUE(FlockMain::WaitUntilIdle());
        for (size_t i = 0; i < schools.size(); ++i)
            if (schools[i]->requestedCalculation.load()) who.push_back(static_cast<int>(i));
    }
    return who;
}

TEST_F(FlockController, TurnsPassInOrderAndAnEmptySchoolStillTakesItsTurn) {
    Load({School("A", {0, -20, 0}, {}), School("Empty", {30, -20, 0}, {{"fishAmount", 0}}),
          School("C", {60, -20, 0}, {})});
    std::vector<FishFlockController*> s = {SchoolNamed("A"), SchoolNamed("Empty"), SchoolNamed("C")};
    ASSERT_TRUE(s[0] && s[1] && s[2]);
    const std::vector<int> who = RequestsOver(61, s);
    // One request chance every fifth frame, each taken by the school whose turn it is.
    EXPECT_EQ(who, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(s[0]->my_id, 0);
    EXPECT_EQ(s[2]->my_id, 2);
    EXPECT_GT(s[1]->resultsTaken(), 3) << "the empty school's requests come back too";
    EXPECT_TRUE(s[1]->behaviours.empty());
}

TEST_F(FlockController, ADisabledSchoolHoldingTheTurnStallsTheOthers) {
    Load({School("A", {0, -20, 0}, {}), School("B", {30, -20, 0}, {})});
    FishFlockController* a = SchoolNamed("A");
    FishFlockController* b = SchoolNamed("B");
    Step(7);  // A asked in frame 1, B in frame 6: the turn is back with A
    ASSERT_EQ(FishFlockController::last_controller_to_request, 0);
    const int bResults = b->resultsTaken();
    a->setEnabled(false);
    Step(60);
    EXPECT_EQ(b->resultsTaken(), bResults) << "B waits for A, which never asks again";
    a->setEnabled(true);
    Step(12);
    EXPECT_GT(b->resultsTaken(), bResults);
}

TEST_F(FlockController, FishNeverRiseAboveMinusFiveWhateverTheAnchor) {
    // The anchor follows a target above the surface; the waypoints of the other school lie high up too.
    Load({{{"name", "Kite"}, {"position", V({5, 20, 0})}},
          School("Follower", {0, 10, 0}, {{"followTarget", true}, {"target", "Kite"}, {"fishAmount", 12}}),
          School("High", {0, 30, 0}, {{"swimmingAreaHeight", 80}, {"fishAmount", 12}})});
    FishFlockController* f = SchoolNamed("Follower");
    FishFlockController* h = SchoolNamed("High");
    bool recordAbove = false;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        for (auto* s : {f, h}) {
            auto lock = s->LockBehaviours();
            // The school's render group covers every fish, so culling it as one hides none that is in view.
            const Bounds box = s->flockingParent->getComponent<RenderGroup>()->worldBounds();
            for (size_t i = 0; i < s->behaviours.size(); ++i) {
                ASSERT_TRUE(box.contains(s->agentsTransforms[i]->position())) << "frame " << frame;
                ASSERT_LE(s->agentsTransforms[i]->position().y, -5.0f) << "frame " << frame;
                recordAbove = recordAbove || s->behaviours[i].currentPos.y > -5.0f;
            }
        }
    }
    EXPECT_TRUE(recordAbove) << "the records keep the height before the limit";
    EXPECT_GT(f->groupAnchor.y, 10.0f) << "the anchor itself went up after the target";
}

TEST_F(FlockController, OutOfTheGroupAreaAFishSeeksTheAnchorAndKeepsTheLastPointOnceBack) {
    // A single fish on a moving anchor; frames 2-5 after load see no request and no results.
    Load({School("S", {0, -20, 0}, {{"fishAmount", 1}, {"swimmingAreaWidth", 60}, {"anchorSpeed", 4}})});
    FishFlockController* s = SchoolNamed("S");
    Step(2);
    SceneObject* fish = s->agentsTransforms[0].get();
    fish->setPosition(s->groupAnchor + Vec3(40, 0, 0));
    Step();
    Vec3 last = s->groupAnchor;
    EXPECT_TRUE(s->behaviours[0].outOfBounds);
    EXPECT_TRUE(s->behaviours[0].seek);
    EXPECT_EQ(s->behaviours[0].destination, last);
    Step();
    last = s->groupAnchor;
    EXPECT_EQ(s->behaviours[0].destination, last) << "each frame out: the anchor of that frame";
    fish->setPosition(s->groupAnchor);
    Step();
    EXPECT_FALSE(s->behaviours[0].outOfBounds);
    EXPECT_TRUE(s->behaviours[0].seek);
    EXPECT_EQ(s->behaviours[0].destination, last) << "back inside: the last point it was sent to";
    EXPECT_NE(s->groupAnchor, last);
}

TEST_F(FlockController, ABittenFishIsHiddenQueuedOnceRemovedAtTheTurnAndDestroyedLater) {
    Load({School("S", {0, -20, 0}, {{"fishAmount", 3}})});
    FishFlockController* s = SchoolNamed("S");
    Step(2);  // the first request is back: the next turn is frame 6
    const int id = s->behaviours[1].id;
    Ref<SceneObject> fish = s->agentsTransforms[1];
    s->KillFish(1, id);
    s->KillFish(1, id);
    EXPECT_FALSE(fish->activeFlag()) << "hidden at once";
    EXPECT_EQ(s->queueToClear, std::vector<int>{id});
    Step(2);
    EXPECT_EQ(s->behaviours.size(), 3u) << "the record stays until the request turn";
    s->KillFish(1, id);
    EXPECT_EQ(s->queueToClear.size(), 1u);
    Step(2);  // frame 6: the turn
    ASSERT_EQ(s->behaviours.size(), 2u);
    EXPECT_TRUE(std::none_of(s->behaviours.begin(), s->behaviours.end(), [&](auto& b) { return b.id == id; }));
    EXPECT_EQ(s->fishAmount, 2);
    EXPECT_EQ(s->lastAgentsAmount, 2);
    EXPECT_TRUE(s->queueToClear.empty());
    EXPECT_TRUE(fish) << "destroyed only 2 s later";
    Step(static_cast<int>(1.9f / kDt));
    EXPECT_TRUE(fish);
    Step(static_cast<int>(0.2f / kDt));
    EXPECT_FALSE(fish);
}

TEST_F(FlockController, APredatorBitesFishWithinTheirRadiusOfItsMouth) {
    // The school spawns at its anchor; the predator's mouth sits there, the predator itself farther off.
    Load({School("S", {0, -20, 0}, {{"fishAmount", 4}, {"fishSize", 0.5}}),
          Hunter("Shark", {0, -20, -3}, "S", {{"speed", 0}, {"turnSpeed", 0}}, {0, 0, 3})});
    FishFlockController* s = SchoolNamed("S");
    Predator* p = findObject("Shark")->getComponent<Predator>();
    Step();
    // Every fish was within 0.5 of the mouth: all hidden, each queued once, a blood cloud per bite.
    EXPECT_EQ(s->queueToClear.size(), 4u);
    EXPECT_EQ(p->bites(), 4);
    for (auto& t : s->agentsTransforms) EXPECT_FALSE(t->activeFlag());
    EXPECT_EQ(World::get().findObjectsOfType<BloodCloud>().size(), 4u);
    Step(5);
    EXPECT_TRUE(s->behaviours.empty()) << "removed at the next request turn";
    EXPECT_EQ(s->fishAmount, 0);
}

TEST_F(FlockController, AHookThatChangesSpeedActsFromTheNextFrame) {
    Load({School("S", {0, -20, 0}, {{"fishAmount", 1}, {"minAcceleration", 6}, {"maxAcceleration", 6}})});
    FishFlockController* s = SchoolNamed("S");
    Step(2);
    SceneObject* fish = s->agentsTransforms[0].get();
    std::vector<FishBehaviour> seen;
    s->SubscribeUpdateFish([&](FishBehaviour b) {
        seen.push_back(b);
        b.acceleration = 0;
        return b;
    });
    const int other = s->SubscribeUpdateFish([](FishBehaviour b) { return b; });
    s->UnsubscribeUpdateFish(other);
    Vec3 before = fish->position();
    Step();
    EXPECT_NEAR(Vec3::distance(before, fish->position()), 6.0f * kDt, 1e-4f) << "this frame: the old speed";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].currentPos, fish->position()) << "the hook sees the record as this frame left it";
    before = fish->position();
    Step();
    EXPECT_EQ(fish->position(), before) << "from the next frame on: the hook's speed";
}

TEST_F(FlockController, TwoRunsWithOneSeedAreTheSameThreadedOrInline) {
    // Exact mode: the results land when a school signals, so nothing depends on the worker's timing; the
    // inline path (no thread, as in the browser) calculates at that same moment and must give the same bits.
    auto run = [&](bool inlined) {
        FlockMain::SetInline(inlined);
        Engine::get().reset();
        Engine::get().addSystem(std::make_shared<PhysicsSystem>());
        random::initState(3);
        FlockMain::SetRandomSeed(5);
        Load({School("A", {0, -20, 0}, {{"fishAmount", 60}}), School("B", {6, -20, 0}, {{"fishAmount", 60}}),
              Hunter("Shark", {0, -20, 0}, "A", {{"speed", 4}, {"turnSpeed", 2}})});
        for (int f = 0; f < 150; ++f) Engine::get().runFrame(kDt);  // no waiting here: exact mode does it
        EXPECT_EQ(FlockMain::HasThread(), !inlined && FlockMain::kThreadsAvailable);
        std::vector<Vec3> at;
        for (auto* s : {SchoolNamed("A"), SchoolNamed("B")})
            for (auto& t : s->agentsTransforms) at.push_back(t ? t->position() : Vec3(1e9f, 0, 0));
        return at;
    };
    const uint64_t before = FlockMain::CalculationCount();
    const std::vector<Vec3> first = run(false), second = run(false);
    const uint64_t threaded = FlockMain::CalculationCount() - before;
    const std::vector<Vec3> inlined = run(true);
    FlockMain::SetInline(false);
    EXPECT_EQ(FlockMain::CalculationCount() - before - threaded, threaded / 2) << "as many calculations inline";
    ASSERT_EQ(first.size(), second.size());
    ASSERT_EQ(first.size(), inlined.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(test::SameBits(first[i], second[i])) << i;
        EXPECT_TRUE(test::SameBits(first[i], inlined[i])) << i;
    }
}

TEST_F(FlockController, DestroyingTheSceneMidRequestNeverCallsBackIntoADeadSchool) {
    // A thousand loads, each with a request in flight when the scene goes (the worker is signalled in the
    // second frame of every load and the next load replaces the scene at once). The worker runs beside the
    // frames here, as in the window: exact mode would finish every calculation before the scene could go.
    FlockMain::SetExact(false);
    const std::vector<json> scene = {School("A", {0, -20, 0}, {{"fishAmount", 40}}),
                                     School("B", {20, -20, 0}, {{"fishAmount", 40}}),
                                     Hunter("Shark", {0, -20, 0}, "B", {{"speed", 4}, {"turnSpeed", 1}})};
    for (int load = 0; load < 1000; ++load) {
        Load(scene, "load" + std::to_string(load % 3));
        Engine::get().runFrame(kDt);
        Engine::get().runFrame(kDt);
        if (load % 2 == 0) Engine::get().runFrame(kDt);
    }
    FishFlockController* a = SchoolNamed("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FishFlockController::controllers.size(), 2u) << "the old schools went with their scene";
    auto lock = a->LockBehaviours();
    EXPECT_LT(a->behaviours.front().id, 80) << "ids start again with every scene";
}

}  // namespace
}  // namespace dive

#pragma once
// A fish school. At start it clones its fish template fishAmount times under "FlockingAgents" and gives every
// fish a record with its own random speeds. Each frame, on the main thread, it moves the group anchor along a
// path of random waypoints (or after a followed object), turns every fish toward the heading the flock worker
// last computed for it, moves it forward, turns it back when it leaves the group area around the anchor,
// keeps it below y = -5 and probes ahead of it for obstacles. Every fifth frame, when the turn has come to it,
// it hands a snapshot of its records (and where its predators are) to the worker, which writes the new
// headings back through OnFlockingCalcCompleted on its own thread, under this school's lock.
//
// The schools of a scene take turns in the order they initialised (my_id); a school keeps the turn until it
// has asked, so a school that is disabled while it holds the turn stalls every school of the scene.
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

#include "marine/fish_behaviour.hpp"
#include "marine/flock_calculation_request.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Predator;
class RenderGroup;
namespace Physics {
class RaycastRegion;
}

class FishFlockController : public Component {
public:
    // A hook on every fish's updated record: takes it and returns what is stored.
    using onUpdateFish = std::function<FishBehaviour(FishBehaviour)>;

    // --- Settings ---
    int frameSkipAmount = 1;  // overwritten with 5 every frame: the request period
    float swimmingAreaWidth = 10, swimmingAreaHeight = 10, swimmingAreaDepth = 10;  // around the own position
    float groupAreaWidth = 20, groupAreaHeight = 20, groupAreaDepth = 20;           // around the anchor
    bool debugDraw = true;
    TemplateRef fishTemplate;  // the fish
    int fishAmount = 4;        // lowered by one for every fish killed
    float minAcceleration = 6, maxAcceleration = 15;  // forward speed, units per second
    float minSpeed = 0.1f, maxSpeed = 1;              // length of the worker's desired velocities
    float minForce = 0.01f, maxForce = 0.4f;
    float minScale = 0.5f, maxScale = 1.2f;
    float minTurnSpeed = 5, maxTurnSpeed = 7;  // turning rate per second
    float lookAheadDistance = 3;               // obstacle probe length
    float neighbourDistance = 2.2f;            // every fish's distFromNeighbour
    float fishSize = 2;                        // every fish's radius
    float separationScale = 1;
    float alignmentScale = 1, cohesionScale = 1;  // carried to the worker; no term uses them
    bool forceGroupAreaDestination = false;
    bool swimOnLocalSpace = false;  // the fish are carried along with the anchor
    float anchorSpeed = 1;          // units per second on a path; rate factor when following
    int collisionAvoidLayer = 0;    // layer mask of the obstacle probe
    bool followTarget = false;
    Ref<SceneObject> target;
    int minTargetPoints = 5, maxTargetPoints = 12;  // waypoints per path: min .. max - 1
    bool attackTarget = false;
    Ref<SceneObject> targetToAttack;
    // Declared for the scenes; no rule reads them.
    float lookSideDistance = 2;
    float collisionAvoidAmount = 20;
    bool nextPointIfCollide = false;
    bool recalculatePoints = false;
    float distanceToAttack = 5;
    float secondsAttacking = 3;
    bool keepAttacking = false;

    // --- Run-time state ---
    int frameSkipAmountCount = 0;
    std::vector<Vec3> targetPositions;
    int currentTargetPosIndex = 0;
    Ref<SceneObject> targetToAttackTransform;
    Vec3 groupAnchor;
    Ref<SceneObject> flockingParent;
    bool refreshVariables = false;
    float lastMinSpeed = 0, lastMaxSpeed = 0, lastMinForce = 0, lastMaxForce = 0;
    float lastMinAcceleration = 0, lastMaxAcceleration = 0, lastMinTurnSpeed = 0, lastMaxTurnSpeed = 0;
    int lastAgentsAmount = 0;
    std::atomic<bool> requestedCalculation{false};
    float deltaTime = 0;
    std::vector<FishBehaviour> behaviours;  // guarded by LockBehaviours() while a request may be out
    std::vector<Ref<SceneObject>> agentsTransforms;
    Ref<SceneObject> myTransform;
    FlockCalculationRequest request;
    std::vector<Ref<Predator>> predators;
    std::vector<int> queueToClear;
    int my_id = 0;

    // --- Class-wide ---
    static inline int fishIdEnum = 0;
    static constexpr Vec3 Vec3Forward{0, 0, 1};
    static inline std::vector<Ref<FishFlockController>> controllers;
    static inline int last_controller_to_request = 0;

    FishFlockController();
    ~FishFlockController() override;

    void Init();
    // Hides the fish at once and queues it for removal at this school's next request turn; a fish already
    // queued is not queued again. Main thread (the predators).
    void KillFish(int index, int id);
    // The worker's callback, on the worker thread: takes the results back under the school's lock.
    void OnFlockingCalcCompleted(std::vector<FishBehaviour>& result);
    void GeneratePath();
    void UpdateParent();
    void UpdateTempVariables();
    void RefreshAgents();
    FishBehaviour CreateAgent();

    // Hooks run in order of subscription on every updated record; the last one's result is stored.
    int SubscribeUpdateFish(onUpdateFish hook);
    void UnsubscribeUpdateFish(int token);
    // The lock on behaviours. Held by the per-frame pass, the worker's callback and the predators' bite check.
    std::unique_lock<std::mutex> LockBehaviours() { return std::unique_lock<std::mutex>(behavioursLock_); }

    void start() override;
    void update() override;
    void destroyed() override;
    void quitting() override;
    void visit(Fields& f) override;

    // How many frames passed between this school's last two results, and results taken so far (for the
    // benchmarks: how stale headings get).
    int framesBetweenResults() const { return framesBetweenResults_.load(std::memory_order_relaxed); }
    int resultsTaken() const { return results_.load(std::memory_order_relaxed); }

private:
    void StepFish(int i, const float bounds[6]);
    void ProcessKillQueue();
    void IssueRequest();
    float RandomScale() const;

    std::mutex behavioursLock_;
    std::vector<std::pair<int, onUpdateFish>> OnUpdateFishEvent;
    int nextHookToken_ = 1;
    bool initialised_ = false;
    bool plainParent_ = false;
    Vec3 parentOffset_;
    Ref<RenderGroup> renderGroup_;
    // Where this frame's fish were placed (empty before the first pass).
    Vec3 boxLo_{INFINITY, INFINITY, INFINITY}, boxHi_{-INFINITY, -INFINITY, -INFINITY};
    const Physics::RaycastRegion* probes_ = nullptr;  // during the per-frame pass
    // For the benchmarks' staleness figure: results counted by the callback, noticed by the per-frame pass.
    std::atomic<int> results_{0};
    std::atomic<int> framesBetweenResults_{0};
    int resultsSeen_ = 0;
    int64_t lastResultFrame_ = -1;
};

}  // namespace dive

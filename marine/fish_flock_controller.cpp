/*
 * Moves a school of fish on the main thread while a worker computes their headings. start() builds
 * the fish, their records and the anchor's path; update() then moves the anchor, steps the fish
 * toward the headings they hold and, when the turn comes round, sends the worker a copy of the
 * records. The result comes back on the worker thread and replaces records by index, so behaviours
 * and agentsTransforms must keep the same order, and behaviours is changed under the lock. Fish
 * are added or removed after the per-frame pass, not during it.
 */
#include "marine/fish_flock_controller.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "content/fish/fish_swim.hpp"
#include "marine/flock_main.hpp"
#include "marine/predator.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/physics.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(FishFlockController);

namespace {
// Fish live on this layer; what the probes and the path rays can hit is set per scene.
constexpr int kFishLayer = 10;
// Path rays: every layer except 1 and 3.
constexpr int kPathRayMask = -11;
// Highest y a fish is placed at. Waypoints stop one unit lower, so an anchor at a waypoint still
// has room above it within the limit.
constexpr float kNoHigherThan = -5.0f;
constexpr float kWaypointCeiling = -6.0f;
constexpr float kRemovalDelay = 2.0f;
}  // namespace

FishFlockController::FishFlockController() = default;
FishFlockController::~FishFlockController() = default;

void FishFlockController::visit(Fields& f) {
    f("frameSkipAmount", frameSkipAmount);
    f("swimmingAreaWidth", swimmingAreaWidth);
    f("swimmingAreaHeight", swimmingAreaHeight);
    f("swimmingAreaDepth", swimmingAreaDepth);
    f("groupAreaWidth", groupAreaWidth);
    f("groupAreaHeight", groupAreaHeight);
    f("groupAreaDepth", groupAreaDepth);
    f("debugDraw", debugDraw);
    f("fishTemplate", fishTemplate);
    f("fishAmount", fishAmount);
    f("minAcceleration", minAcceleration);
    f("maxAcceleration", maxAcceleration);
    f("minSpeed", minSpeed);
    f("maxSpeed", maxSpeed);
    f("minForce", minForce);
    f("maxForce", maxForce);
    f("minScale", minScale);
    f("maxScale", maxScale);
    f("minTurnSpeed", minTurnSpeed);
    f("maxTurnSpeed", maxTurnSpeed);
    f("lookAheadDistance", lookAheadDistance);
    f("neighbourDistance", neighbourDistance);
    f("fishSize", fishSize);
    f("separationScale", separationScale);
    f("alignmentScale", alignmentScale);
    f("cohesionScale", cohesionScale);
    f("forceGroupAreaDestination", forceGroupAreaDestination);
    f("swimOnLocalSpace", swimOnLocalSpace);
    f("anchorSpeed", anchorSpeed);
    f("collisionAvoidLayer", collisionAvoidLayer);
    f("followTarget", followTarget);
    f("target", target);
    f("minTargetPoints", minTargetPoints);
    f("maxTargetPoints", maxTargetPoints);
    f("attackTarget", attackTarget);
    f("targetToAttack", targetToAttack);
    f("lookSideDistance", lookSideDistance);
    f("collisionAvoidAmount", collisionAvoidAmount);
    f("nextPointIfCollide", nextPointIfCollide);
    f("recalculatePoints", recalculatePoints);
    f("distanceToAttack", distanceToAttack);
    f("secondsAttacking", secondsAttacking);
    f("keepAttacking", keepAttacking);
}

void FishFlockController::start() {
    Init();
    predators.clear();
    // Gathered once: a predator created later is not added here, so its position would not reach
    // the worker.
    for (Predator* p : allComponentsOfType<Predator>()) predators.emplace_back(p);
}

void FishFlockController::Init() {
    controllers.emplace_back(this);
    // The index in the class-wide list is this school's number in the turn order; update()
    // compares it with last_controller_to_request.
    my_id = static_cast<int>(controllers.size()) - 1;
    myTransform = &object();
    // The loop below makes exactly this many fish, so RefreshAgents finds nothing to resize until
    // fishAmount changes.
    lastAgentsAmount = fishAmount;
    // The remembered limits start at zero, so any nonzero setting raises refreshVariables here.
    // The flag stays up until the first per-frame pass, where the fish draw their rates once more.
    UpdateTempVariables();
    // Holds a bare pointer to this school, which is why destroyed() has to stop the worker before
    // the school goes.
    request.callback = [this](std::vector<FishBehaviour>& result) { OnFlockingCalcCompleted(result); };
    groupAnchor = object().position();
    if (followTarget && target) groupAnchor = target->position();
    FlockMain::Start();
    SceneObject* parent = createObject("FlockingAgents");
    flockingParent = parent;
    // The school is culled as one; its box comes from the pass, which visits every fish anyway.
    renderGroup_ = parent->addComponent<RenderGroup>();
    // Moved while it has no children, so this first placement shifts no fish; the later moves in
    // update() carry the whole school.
    if (swimOnLocalSpace) parent->setPosition(groupAnchor);
    if (!followTarget) GeneratePath();
    {
        auto lock = LockBehaviours();
        for (int i = 0; i < fishAmount; ++i) behaviours.push_back(CreateAgent());
    }
    if (targetToAttack) targetToAttackTransform = targetToAttack;
    initialised_ = true;
}

// Appends the scene object to agentsTransforms itself but only returns the record. The caller must
// push that record onto behaviours straight away, under the lock, or the two lists stop matching
// by index.
FishBehaviour FishFlockController::CreateAgent() {
    SceneObject* fish = fishTemplate ? clone(fishTemplate) : nullptr;
    if (!fish) {
        // A school without a template is a scene fault; its fish still swim, unseen, so the rest holds.
        if (agentsTransforms.empty())
            logWarning("FishFlockController on '", object().path(), "' has no fish template");
        fish = createObject("Fish");
    }
    // The scale changes the object alone: radius below is fishSize for a large fish and a small
    // one alike.
    const float s = random::range(minScale, maxScale);
    fish->setLocalScale({s, s, s});
    agentsTransforms.emplace_back(fish);
    fish->setPosition(groupAnchor);
    fish->setParent(flockingParent.get(), true);
    fish->setLayer(kFishLayer);

    FishBehaviour r;
    r.acceleration = random::range(minAcceleration, maxAcceleration);
    r.speed = random::range(minSpeed, maxSpeed);
    r.force = random::range(minForce, maxForce);
    r.turnSpeed = random::range(minTurnSpeed, maxTurnSpeed);
    r.radius = fishSize;
    r.distFromNeighbour = neighbourDistance;
    r.distFromPredator = 18;
    r.currentPos = fish->position();
    r.destination = followTarget && target ? target->position() : fish->position();
    r.velocity = Vec3::zero();
    // The counter is shared by all schools, so an id names one fish in the scene, and it stays
    // valid when erasing others shifts the indices.
    r.id = fishIdEnum++;
    r.transform = fish;
    // Called wherever acceleration is drawn, here and in StepFish, so the swimming motion follows
    // the forward speed.
    setSwimRate(*fish, r.acceleration);
    return r;
}

// Draws waypoints in the swimming area shrunk by half a group area on each side, so the group box
// round a waypoint stays inside. With W = 60 and w = 20, x lies within 20 of the centre and the
// box reaches 30 at most, the edge of the area. The depth ceiling and the push off obstacles are
// applied afterwards and may move a point out of that range.
void FishFlockController::GeneratePath() {
    const Vec3 P = object().position();
    const float W = swimmingAreaWidth, H = swimmingAreaHeight, D = swimmingAreaDepth;
    const float w = groupAreaWidth, h = groupAreaHeight, d = groupAreaDepth;
    const int n = random::range(minTargetPoints, maxTargetPoints);
    // A negative draw gives an empty path, which UpdateParent handles by resting the anchor on the
    // object.
    targetPositions.assign(static_cast<size_t>(std::max(n, 0)), Vec3::zero());
    for (size_t k = 0; k < targetPositions.size(); ++k) {
        Vec3 p;
        p.x = random::range(P.x - W / 2 + w / 2, P.x + W / 2 - w / 2);
        p.y = random::range(P.y - H / 2 + h / 2, P.y + H / 2 - h / 2);
        p.z = random::range(P.z - D / 2 + d / 2, P.z + D / 2 - d / 2);
        p.y = std::min(p.y, kWaypointCeiling);
        // The first waypoint has no predecessor to cast a ray from, so it is taken as drawn.
        if (k >= 1) {
            const Vec3 from = targetPositions[k - 1];
            if (auto hit = Physics::raycast(from, p - from, Physics::kInfinity, kPathRayMask)) {
                // The waypoint itself is moved one unit along the surface normal; the hit point is
                // not used. An upward normal would lift a point at -6 to -5, hence the second
                // clamp.
                p = p + hit->normal * 1.0f;
                if (p.y > kWaypointCeiling) p.y = kWaypointCeiling;
            }
        }
        targetPositions[k] = p;
    }
    currentTargetPosIndex = 0;
}

// Moves the anchor in one of three ways: after the target, along the path, or resting on the
// object when there is neither a target to follow nor a waypoint.
void FishFlockController::UpdateParent() {
    const float dt = time::frameSeconds();
    const Vec3 P = object().position();
    if (followTarget) {
        // Covers a share of the remaining gap, so the anchor slows as it closes in: 10 units away,
        // with a frame of 0.02 s and anchorSpeed 1, it moves 10 * 0.02 * 0.8 = 0.16.
        if (target)
            groupAnchor = groupAnchor + (target->position() - groupAnchor) * dt * 0.8f * anchorSpeed;
        else
            groupAnchor = P;
        return;
    }
    if (targetPositions.empty()) {
        groupAnchor = P;
        return;
    }
    if (Vec3::distance(groupAnchor, targetPositions[static_cast<size_t>(currentTargetPosIndex)]) < 0.1f) {
        ++currentTargetPosIndex;
        // Past the last waypoint a new path is drawn, which also sets the index back to 0. The new
        // path can be empty, so it is checked again before it is indexed.
        if (currentTargetPosIndex >= static_cast<int>(targetPositions.size())) GeneratePath();
        if (targetPositions.empty()) {
            groupAnchor = P;
            return;
        }
    }
    const Vec3 v = targetPositions[static_cast<size_t>(currentTargetPosIndex)] - groupAnchor;
    // Capped at the distance left, so a long frame cannot overshoot: 0.5 s at anchorSpeed 2 would
    // be 1 unit, but with 0.3 to go the anchor moves 0.3.
    const float step = std::min(dt * anchorSpeed, v.length());
    groupAnchor = groupAnchor + unit(v) * step;
}

// Notices a change of the speed, force, acceleration or turning limits while running and raises
// refreshVariables, on which StepFish redraws those values for each fish. update() lowers the flag
// after the pass. Scale, fishSize and neighbourDistance are not watched, so changing them affects
// only fish created afterwards.
void FishFlockController::UpdateTempVariables() {
    if (minForce != lastMinForce || maxForce != lastMaxForce || maxSpeed != lastMaxSpeed ||
        minSpeed != lastMinSpeed || minAcceleration != lastMinAcceleration ||
        maxAcceleration != lastMaxAcceleration || minTurnSpeed != lastMinTurnSpeed ||
        maxTurnSpeed != lastMaxTurnSpeed) {
        lastMinForce = minForce;
        lastMaxForce = maxForce;
        lastMaxSpeed = maxSpeed;
        lastMinSpeed = minSpeed;
        lastMinAcceleration = minAcceleration;
        lastMaxAcceleration = maxAcceleration;
        lastMinTurnSpeed = minTurnSpeed;
        lastMaxTurnSpeed = maxTurnSpeed;
        refreshVariables = true;
    }
}

// The order matters: the parent is placed before the fish poses are read, and the anchor moves
// before the group area is built round it. As the parent is placed first, it gets the anchor of
// the previous frame.
void FishFlockController::update() {
    if (!initialised_) return;
    // 1-4: carry the fish, count the frame, read the frame time, keep the worker awake while we wait.
    if (swimOnLocalSpace && flockingParent) flockingParent->setPosition(groupAnchor);
    frameSkipAmount = 5;
    // The counter runs 0, 1, 2, 3, 4 and wraps when it reaches 5; frame 0 is the one with the
    // request chance.
    if (frameSkipAmountCount >= 5) frameSkipAmountCount = 0;
    deltaTime = time::frameSeconds();
    UpdateTempVariables();
    if (requestedCalculation.load(std::memory_order_acquire)) FlockMain::Signal();
    const int taken = results_.load(std::memory_order_acquire);
    if (taken != resultsSeen_) {
        const int64_t now = time::frameNumber();
        // The first result only sets the starting frame; a gap is stored from the second on.
        // Results noticed at frames 12 and 22 give 10.
        if (lastResultFrame_ >= 0) framesBetweenResults_.store(static_cast<int>(now - lastResultFrame_));
        lastResultFrame_ = now;
        resultsSeen_ = taken;
    }
    // 5: the anchor.
    UpdateParent();
    // 6: every fish, against the group area around the moved anchor (never above the depth limit).
    if (lastAgentsAmount > 0) {
        const Vec3 A = groupAnchor;
        // Order: low and high x, low and high y, low and high z; StepFish reads them by index.
        // With the anchor at y = -6 and a height of 20, y runs from -16 to -5, not to 4.
        const float bounds[6] = {A.x - groupAreaWidth / 2,
                                 A.x + groupAreaWidth / 2,
                                 std::min(A.y - groupAreaHeight / 2, kNoHigherThan),
                                 std::min(A.y + groupAreaHeight / 2, kNoHigherThan),
                                 A.z - groupAreaDepth / 2,
                                 A.z + groupAreaDepth / 2};
        // "FlockingAgents" is only ever moved, never turned or scaled: a fish's world pose is its local one
        // shifted by the parent's position, which saves a matrix per fish and frame.
        const SceneObject* parent = flockingParent.get();
        plainParent_ = parent && !parent->parent() && parent->localRotation() == Quat::identity() &&
                       parent->localScale() == Vec3::one();
        parentOffset_ = plainParent_ ? parent->localPosition() : Vec3::zero();
        // The probes start where last frame left the fish: the colliders round that box are sorted out once.
        std::optional<Physics::RaycastRegion> probes;
        // A low corner above the high one means an empty box, as before the first pass; StepFish
        // then casts its rays without a prepared region.
        if (collisionAvoidLayer != 0 && lookAheadDistance > 0 && boxLo_.x <= boxHi_.x) {
            // Half a unit more than the ray length, as slack for fish that were shifted after the
            // box was recorded, for instance by the parent's move.
            const float reach = lookAheadDistance + 0.5f;
            probes.emplace(boxLo_ - Vec3(reach, reach, reach), boxHi_ + Vec3(reach, reach, reach),
                           collisionAvoidLayer, QueryTriggers::Ignore);
        }
        // Points into the local above, so it is cleared again after the pass and must not be kept.
        probes_ = probes ? &*probes : nullptr;
        // Reset to empty so that the pass can grow it round this frame's places; the region above
        // has already used the old box.
        boxLo_ = Vec3(INFINITY, INFINITY, INFINITY);
        boxHi_ = -boxLo_;
        {
            // Held for the whole pass: a result that arrives meanwhile waits in the callback, so
            // no record is replaced between being read and being written back.
            auto lock = LockBehaviours();
            for (int i = 0; i < lastAgentsAmount && i < static_cast<int>(behaviours.size()); ++i) StepFish(i, bounds);
        }
        probes_ = nullptr;
        if (RenderGroup* g = renderGroup_.get(); g && boxLo_.x <= boxHi_.x) {
            // Room for the fish's own length and its swaying tail around their centres.
            const float m = std::max(maxScale, minScale) * 0.8f + 0.2f;
            // With a largest scale of 1.2 the box grows by 1.2 * 0.8 + 0.2 = 1.16 on each side.
            g->setBounds(Bounds::fromMinMax(boxLo_ - Vec3(m, m, m), boxHi_ + Vec3(m, m, m)));
        }
    }
    // 7-9: the live resize on four frames of five, the request chance on the fifth.
    refreshVariables = false;
    // A school that cannot ask on frame 0, because its calculation is still out, the worker takes
    // no requests or the turn is another's, tries again five frames later.
    if (frameSkipAmountCount != 0) {
        RefreshAgents();
    } else if (!requestedCalculation.load(std::memory_order_acquire) &&
               FlockMain::can_request.load(std::memory_order_acquire) && my_id == last_controller_to_request) {
        // Removal comes before the snapshot, so killed fish are not sent. No calculation of this
        // school is out here, so erasing records cannot put a returning result out of step.
        ProcessKillQueue();
        IssueRequest();
    }
    ++frameSkipAmountCount;
}

// Advances one fish on a copy of its record and stores the copy at the end. The caller must hold
// the lock and have set the parent offset, the probes and the emptied box.
void FishFlockController::StepFish(int i, const float bounds[6]) {
    FishBehaviour r = behaviours[static_cast<size_t>(i)];
    SceneObject* o = agentsTransforms[static_cast<size_t>(i)].get();
    if (!o) return;
    const bool plain = plainParent_ && o->parent() == flockingParent.get();
    // The pose comes from the scene object, not from currentPos, which may be old once the
    // callback has put back a record from an earlier snapshot.
    const Vec3 p = plain ? parentOffset_ + o->localPosition() : o->position();
    const Quat q = plain ? o->localRotation() : o->rotation();
    const Vec3 f = q * Vec3Forward;
    // Obstacle probe. Trigger volumes (water, goals) are nothing to swim around.
    if (collisionAvoidLayer != 0 && lookAheadDistance > 0) {
        auto hit = probes_ ? probes_->raycast(p, f, lookAheadDistance)
                           : Physics::raycast(p, f, lookAheadDistance, collisionAvoidLayer, QueryTriggers::Ignore);
        if (hit) {
            r.seek = true;
            // A point two radii off the surface, 4 units with fishSize 2. The fish is not turned
            // here; the destination goes to the worker with the next snapshot.
            r.destination = hit->point + hit->normal * r.radius * 2.0f;
        }
    }
    // Share of the remaining angle turned this frame: turnSpeed 6 over 0.02 s gives 0.12.
    const float turn = r.turnSpeed * deltaTime;
    // Without a heading the goal is the present rotation, so the fish swims straight on and no
    // rotation is built from a zero vector.
    const Quat goal = r.targetDirectionMagnitude < 0.2f ? q : Quat::lookRotation(r.targetDirection);
    Quat q2 = Quat::slerp(q, goal, turn);
    // Moves along the direction it faced at the start of the frame; the new rotation takes effect
    // in the next one.
    const Vec3 p2 = p + f * deltaTime * r.acceleration;
    // Later choices overwrite earlier ones: the attack target replaces the obstacle point, and
    // leaving the group area replaces both.
    if (attackTarget && targetToAttackTransform) {
        r.destination = targetToAttackTransform->position();
        r.seek = true;
    }
    // Tests the position before the depth limit is applied, so a fish that rises above -5 counts
    // as out and turns back as well as being held down.
    const bool out = p2.z < bounds[4] || p2.z > bounds[5] || p2.y < bounds[2] || p2.y > bounds[3] ||
                     p2.x > bounds[1] || p2.x < bounds[0];
    if (out) {
        r.destination = groupAnchor;
        // A second turn on top of the first, toward the anchor, by the same share of the angle
        // that is left.
        q2 = Quat::slerp(q2, Quat::lookRotation(groupAnchor - p2), turn);
        r.outOfBounds = true;
        r.seek = true;
    } else {
        r.outOfBounds = false;
    }
    if (refreshVariables) {
        r.acceleration = random::range(minAcceleration, maxAcceleration);
        r.speed = random::range(minSpeed, maxSpeed);
        r.force = random::range(minForce, maxForce);
        r.turnSpeed = random::range(minTurnSpeed, maxTurnSpeed);
        setSwimRate(*o, r.acceleration);
    }
    // A fish reaching y = -4.8 is placed at -5, while currentPos keeps -4.8.
    const Vec3 placed{p2.x, std::min(p2.y, kNoHigherThan), p2.z};
    boxLo_ = Vec3::min(boxLo_, placed);
    boxHi_ = Vec3::max(boxHi_, placed);
    if (plain) {
        o->setLocalPosition(placed - parentOffset_);
        o->setLocalRotation(q2);
    } else {
        o->setPositionAndRotation(placed, q2);
    }
    r.currentPos = p2;
    if (!OnUpdateFishEvent.empty()) {
        // Each hook gets this same record, not the result of the hook before it. Hooks run with
        // the lock held, so one that calls LockBehaviours would deadlock, and one that subscribes
        // or unsubscribes would disturb this loop. The fish is already placed, so a changed
        // heading shows from the next frame.
        const FishBehaviour in = r;
        for (auto& hook : OnUpdateFishEvent) r = hook.second(in);
    }
    behaviours[static_cast<size_t>(i)] = r;
}

// Brings the school to a changed fishAmount: new fish join at the end, surplus ones leave from the
// front, the same index in both lists. Going from 10 to 7 removes the first three.
void FishFlockController::RefreshAgents() {
    if (lastAgentsAmount == fishAmount) return;
    auto lock = LockBehaviours();
    if (lastAgentsAmount < fishAmount) {
        for (int k = lastAgentsAmount; k < fishAmount; ++k) behaviours.push_back(CreateAgent());
    } else {
        for (int k = fishAmount; k < lastAgentsAmount && !agentsTransforms.empty(); ++k) {
            // Fetched before the erase drops the list's reference, as the object is still needed
            // for the delayed destroy.
            SceneObject* first = agentsTransforms.front().get();
            if (first) first->setActive(false);
            behaviours.erase(behaviours.begin());
            agentsTransforms.erase(agentsTransforms.begin());
            if (first) destroy(first, kRemovalDelay);
        }
    }
    lastAgentsAmount = fishAmount;
}

// The index serves only to hide the fish now; removal goes by id, since indices may shift before
// the queue is processed. Until then the record stays and the hidden fish is still moved. No lock
// is taken, as behaviours is not touched.
void FishFlockController::KillFish(int index, int id) {
    if (std::find(queueToClear.begin(), queueToClear.end(), id) != queueToClear.end()) return;
    queueToClear.push_back(id);
    if (index >= 0 && index < static_cast<int>(agentsTransforms.size()))
        if (SceneObject* o = agentsTransforms[static_cast<size_t>(index)].get()) o->setActive(false);
}

void FishFlockController::ProcessKillQueue() {
    if (queueToClear.empty()) return;
    auto lock = LockBehaviours();
    for (int id : queueToClear) {
        auto it = std::find_if(behaviours.begin(), behaviours.end(), [id](const FishBehaviour& b) { return b.id == id; });
        // Only KillFish queues ids and only this turn removes them, so every id is there; one that is not
        // names nothing left to remove.
        if (it == behaviours.end()) continue;
        const size_t k = static_cast<size_t>(it - behaviours.begin());
        SceneObject* fish = it->transform.get();
        // Matched by object first; if the object is gone, the entry at the record's own index is
        // taken, since both lists share one order.
        auto same = std::find_if(agentsTransforms.begin(), agentsTransforms.end(),
                                 [&](const Ref<SceneObject>& t) { return t.get() == fish; });
        if (fish && same != agentsTransforms.end())
            agentsTransforms.erase(same);
        else if (k < agentsTransforms.size())
            agentsTransforms.erase(agentsTransforms.begin() + static_cast<std::ptrdiff_t>(k));
        behaviours.erase(it);
        if (fish) destroy(fish, kRemovalDelay);
        // Both amounts drop together, otherwise RefreshAgents would see a shortage and clone a
        // replacement.
        fishAmount -= 1;
        lastAgentsAmount = fishAmount;
    }
    queueToClear.clear();
}

void FishFlockController::IssueRequest() {
    FlockCalculationRequest handed;
    {
        auto lock = LockBehaviours();
        // Copied under the lock, so the worker computes on its own records while the fish go on
        // moving.
        handed.behaviours = behaviours;
    }
    handed.callback = request.callback;
    request.predators.clear();
    request.predatorReach.clear();
    for (const Ref<Predator>& p : predators) {
        request.predators.push_back(p);
        // Position and radius are copied as plain values. Predators that are gone are skipped here
        // but not in the list above, so the two lists need not match by index.
        if (p) request.predatorReach.push_back({p->currentPosition, p->radius});
    }
    request.separationScale = separationScale;
    request.alignmentScale = alignmentScale;
    request.cohesionScale = cohesionScale;
    request.forceGroupAreaDestination = forceGroupAreaDestination;
    handed.predators = request.predators;
    handed.predatorReach = request.predatorReach;
    handed.separationScale = separationScale;
    handed.alignmentScale = alignmentScale;
    handed.cohesionScale = cohesionScale;
    handed.forceGroupAreaDestination = forceGroupAreaDestination;
    // Set before the hand-over: a worker still woken by an earlier signal may take the request and call back
    // at once, and its clearing must not be overwritten afterwards.
    requestedCalculation.store(true, std::memory_order_release);
    FlockMain::Request(std::move(handed));
    // Passes the turn on, wrapping at the end: with three schools 0, 1, 2, then 0 again.
    ++last_controller_to_request;
    if (last_controller_to_request >= static_cast<int>(controllers.size())) last_controller_to_request = 0;
}

void FishFlockController::OnFlockingCalcCompleted(std::vector<FishBehaviour>& result) {
    {
        auto lock = LockBehaviours();
        // The school may have changed size since the snapshot: with 10 results and 12 records, the
        // last two keep what they have.
        const size_t n = std::min(result.size(), behaviours.size());
        for (size_t i = 0; i < n; ++i) behaviours[i] = result[i];
    }
    results_.fetch_add(1, std::memory_order_release);
    // Cleared last: once the main thread sees false it may send the next snapshot, and by then
    // these results are in place.
    requestedCalculation.store(false, std::memory_order_release);
}

// The token is what identifies a hook later, since std::function objects cannot be compared with
// each other. Tokens start at 1.
int FishFlockController::SubscribeUpdateFish(onUpdateFish hook) {
    const int token = nextHookToken_++;
    OnUpdateFishEvent.emplace_back(token, std::move(hook));
    return token;
}

void FishFlockController::UnsubscribeUpdateFish(int token) {
    std::erase_if(OnUpdateFishEvent, [token](const auto& h) { return h.first == token; });
}

void FishFlockController::destroyed() {
    // Stops the worker (a calculation under way finishes, callback included) before this school goes, so no
    // callback can reach a school that no longer exists.
    FlockMain::Reset();
    // List, turn and id counter belong to the class and start afresh together. A turn left at 2
    // would match no school in a following scene that has just one.
    controllers.clear();
    last_controller_to_request = 0;
    fishIdEnum = 0;
}

void FishFlockController::quitting() {
    FlockMain::Stop();
}

}  // namespace dive

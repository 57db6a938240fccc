/*
 * Roams one school's area and bites the fish that its mouth reaches. Each update picks a new
 * roaming point once the last one has run out, moves forward along the present heading and only
 * then turns, so a turn shows in the next frame's movement. The bite pass then tests the school's
 * fish records against the mouth and hands the hits to KillFish. Without a controller nothing
 * happens; without a mouth the predator still swims but does not bite.
 */
#include "marine/predator.hpp"

#include <vector>

#include "marine/fish_flock_controller.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(Predator);

namespace {
constexpr float kBloodSeconds = 2.0f;
}

void Predator::visit(Fields& f) {
    f("radius", radius);
    f("controller", controller);
    f("speed", speed);
    f("turnSpeed", turnSpeed);
    f("mouth", mouth);
    f("blood", blood);
    f("drawGizmos", drawGizmos);
    f("changePositionRate", changePositionRate);
}

void Predator::created() {
    myTransform = &object();
    lastTargetPos = object().position();
    currentPosition = object().position();
}

void Predator::update() {
    FishFlockController* school = controller.get();
    if (!school) return;  // a scene fault: a predator always hunts a school
    SceneObject& self = object();
    const Vec3 A = school->groupAnchor;
    const float w = school->groupAreaWidth, h = school->groupAreaHeight, d = school->groupAreaDepth;
    const float now = time::gameSeconds();
    // The deadline starts at 0, so the first point is picked once game time is above 0. An anchor
    // x of 10 and a width of 4 give an x between 8 and 12.
    if (currChangePositionRate < now) {
        Vec3 p;
        p.x = random::range(A.x - w / 2, A.x + w / 2);
        p.y = random::range(A.y - h / 2, A.y + h / 2);
        p.z = random::range(A.z - d / 2, A.z + d / 2);
        lastTargetPos = p;
        // Taken once per pick and not refreshed while swimming, so the goal rotation stays the
        // same until the next point.
        vecToFollow = lastTargetPos - self.position();
        currChangePositionRate = now + changePositionRate;
    }
    self.setPosition(self.position() + self.forward() * time::frameSeconds() * speed);
    const Quat goal = Quat::lookRotation(vecToFollow);
    if (goal.eulerAngles().length() > 0.1f)
        self.setRotation(Quat::slerp(self.rotation(), goal, time::smoothedFrameSeconds() * turnSpeed));
    currentPosition = self.position();

    // Bite. The records are read under the school's lock (the worker's callback writes them); the kills and
    // the blood wait until it is released.
    const SceneObject* m = mouth.get();
    if (!m) return;
    const Vec3 at = m->position();
    std::vector<std::pair<int, int>> bitten;
    {
        auto lock = school->LockBehaviours();
        for (size_t i = 0; i < school->behaviours.size(); ++i) {
            const FishBehaviour& r = school->behaviours[i];
            if (Vec3::distance(r.currentPos, at) < r.radius) bitten.emplace_back(static_cast<int>(i), r.id);
        }
    }
    for (auto [index, id] : bitten) {
        school->KillFish(index, id);
        ++bites_;
        if (SceneObject* cloud = clone(blood)) {
            cloud->setPosition(at);
            destroy(cloud, kBloodSeconds);
        }
    }
}

}  // namespace dive

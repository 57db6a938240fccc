#pragma once
// A predator: a large fish that roams inside one school's group area and eats the fish that come within
// reach of its mouth. Now and then it picks a random point in the area, swims forward while turning toward
// it, publishes its position, and bites every fish whose record lies within that fish's own radius of the
// mouth: the fish goes to the school's kill queue and a blood cloud shows at the mouth. The worker makes fish
// within `radius` of it flee, from the position the school copies into each request.
#include "platform/scene/component.hpp"

namespace dive {

class FishFlockController;

class Predator : public Component {
public:
    float radius = 5;              // how far it scares fish (not its bite: that is each fish's radius)
    Vec3 currentPosition;          // after this frame's move
    Vec3 lastTargetPos;            // the current roaming point
    Ref<FishFlockController> controller;  // the hunted school
    Ref<SceneObject> myTransform;
    float speed = 0;               // forward, units per second
    float turnSpeed = 0;           // turning rate per second
    Ref<SceneObject> mouth;        // the bite point
    TemplateRef blood;             // cloned with its own rotation at every bite, gone 2 s later
    bool drawGizmos = false;
    float changePositionRate = 0.4f;    // seconds between two roaming points
    float currChangePositionRate = 0;   // game time at which the next point is picked
    Vec3 vecToFollow;                   // roaming point minus own position, when it was picked

    void created() override;
    void update() override;
    void visit(Fields& f) override;

    // Bites so far (each a KillFish call and a blood cloud), for tests and the benchmarks.
    int bites() const { return bites_; }

private:
    int bites_ = 0;
};

}  // namespace dive

#pragma once
// Small behaviours that scene authors put on single animals, plants and effects. Each works alone on its own
// object.
//
//   MoveForward           drifts along its parent's -z axis at 1 unit per second (in the parent's space, so it
//                         moves with the parent).
//   Rotate                spins about the vertical at 100 degrees per second, holding the other two angles; it
//                         keeps its own angle and overwrites any other change of the orientation every frame.
//                         Scene field: "angle" (taken from the object at start).
//   RandomAnimationStart  at start, sets every clip of the object's clip player to 0, 1 or 2 seconds in, so
//                         that a bed of alike plants does not sway in step.
//   DestroyTimed          removes its object "time" seconds after it starts.
//   DisableCollisions     no behaviour at all, touches included; scene files may carry it, so it loads.
#include "platform/scene/component.hpp"

namespace dive {

class MoveForward : public Component {
public:
    void update() override;
};

class Rotate : public Component {
public:
    Vec3 angle;  // Euler angles, degrees

    void visit(Fields& f) override;
    void start() override;
    void update() override;
};

class RandomAnimationStart : public Component {
public:
    void start() override;
};

class DestroyTimed : public Component {
public:
    float time = 5.0f;  // seconds until the object goes

    void visit(Fields& f) override;
    void start() override;
};

class DisableCollisions : public Component {};

}  // namespace dive

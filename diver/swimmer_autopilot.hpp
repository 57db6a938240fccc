#pragma once
// Swims the diver without a player: a slow circle at a set depth, descending to it, hovering there and rising
// back when pushed below it. It feeds the motor the same kind of input the dive controller does, for test
// scenes, screenshots and whole-scene benchmarks.
#include "diver/third_person_swimmer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class SwimmerAutopilot : public Component {
public:
    Ref<ThirdPersonSwimmer> swimmer;  // empty: the motor on this object
    float cruiseHeight = -8.0f;       // world height to hold
    float tolerance = 0.5f;           // how far off that height before correcting
    float descend = 2.0f;             // descend value, as the dive controller's down key gives
    float forward = 0.5f;             // forward input, as the dive controller scales a full stick
    float turn = 0.1f;                // side input; turns the diver in first-person form

    void start() override;
    void physicsStep() override;
    void visit(Fields& f) override;
};

}  // namespace dive

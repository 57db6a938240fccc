#pragma once
// The diver's exhaled air. Keeps a BubbleGenerator on the same object releasing bubbles through the exhale of
// every breath while the diver is under water, in step with the breathing track: when that track starts, the
// breath starts with it; while another track plays the diver goes on breathing at the same pace.
#include <string>

#include "environment/bubbles.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class RegulatorBubbles : public Component {
public:
    Ref<BubbleGenerator> generator;  // on the same object, found at start
    float breathSeconds = 4.6f;      // one breath, as long as the breathing track's loop
    float exhaleStart = 1.9f;        // when in the breath the exhale pushes out, seconds
    float exhaleEnd = 3.55f;
    std::string track = "breath";    // the music track that sounds the breathing
    float breath = 0.0f;             // position in the current breath, seconds
    // Where the air leaves: this offset in the frame of the part of the diver named `mouth` (searched for among
    // the parent's descendants at start). The object follows that point every frame rather than hanging under the
    // model, which first person hides. Empty: the object stays where the scene put it.
    std::string mouth = "Head";
    Vec3 mouthOffset{0.0f, 0.045f, 0.17f};

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    bool Exhaling() const { return breath >= exhaleStart && breath < exhaleEnd; }

private:
    Ref<SceneObject> mouth_;
    bool trackWasPlaying_ = false;
    bool warned_ = false;
};

// A crack in the seabed that bubbles: at start it moves its object down (or up) onto the seabed under it.
class SeabedVent : public Component {
public:
    float lift = 0.1f;  // above the sand, world units

    void start() override;
    void visit(Fields& f) override;
};

}  // namespace dive

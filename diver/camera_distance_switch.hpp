#pragma once
// Moves a camera along its local z to a fixed distance from its rig once the jump from the boat has begun: the
// wide view of the boat closes in behind the diver.
#include "platform/scene/component.hpp"

namespace dive {

class CameraDistanceSwitch : public Component {
public:
    float dist = -4.0f;  // the local z the object settles at

    void update() override;
};

}  // namespace dive

#pragma once
// A slow, calm drift of the backdrop camera behind the menus, as if the viewer floated in the current.
#include "platform/scene/component.hpp"

namespace dive {

class MenuDrift : public Component {
public:
    float sway = 1.6f;      // units of side-to-side drift
    float bob = 0.6f;       // units of up-and-down drift
    float turn = 6.0f;      // degrees of slow turning
    float period = 22.0f;   // seconds for one full sway

    void start() override;
    void update() override;
    void visit(Fields& f) override;

private:
    Vec3 home_;
    Vec3 homeEuler_;
    float t_ = 0.0f;
};

}  // namespace dive

#pragma once
// One fish of a shoal (added by its ShoalManager at run time): each frame it swims forward at its own speed and
// turns toward the shoal's goal, pushed off fish closer than one unit; above `water` - 2 it heads down.
#include "platform/scene/component.hpp"

namespace dive {

class ShoalManager;

class Shoal : public Component {
public:
    float speed = 0.0f;  // units per second
    Ref<ShoalManager> manager;
    int rotSpeed = 1;  // turning rate, per second
    int water = 0;     // the manager's waterLevel, copied at start
    static constexpr float kSandClearance = 0.3f;  // how far above a site's generated seabed a fish keeps

    void visit(Fields& f) override;
    void start() override;
    void update() override;

    // The heading this frame's update would steer toward, from the current positions (tests).
    Vec3 Direction();

private:
    size_t indexInShoal();
    size_t index_ = 0;
};

}  // namespace dive

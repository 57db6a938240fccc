#pragma once
// A follow camera (or any object) that trails a target: each physics step it eases toward a point above and
// behind the target, in the target's own frame, and turns to look at the target, smoothly or at once. Escape
// quits the game.
#include "platform/scene/component.hpp"

namespace dive {

class SmoothFollow : public Component {
public:
    Ref<SceneObject> target;        // the followed object; required
    float distance = 3.0f;          // behind the target, along its backward direction
    float height = 3.0f;            // above the target, along its up direction
    float damping = 5.0f;           // position easing rate, per second
    bool smoothRotation = true;     // ease the rotation, or look at the target directly
    float rotationDamping = 10.0f;  // rotation easing rate, per second

    // Where the follower heads for: (0, height, -distance) in the target's frame.
    Vec3 wantedPosition() const;

    void physicsStep() override;
    void update() override;
    void visit(Fields& f) override;

private:
    bool warnedNoTarget_ = false;
};

}  // namespace dive

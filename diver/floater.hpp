#pragma once
// The diver's float: lifts the body toward `waterLevel`, strongest deep down and fading out `floatHeight`
// above the level. The swimmer switches it off (`buoyUp`) while the diver descends or hovers, and moves
// `waterLevel` to the surface of the water volume the diver is in.
#include "platform/physics/physics_body.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Floater : public Component {
public:
    float waterLevel = 0.0f;    // world height the body is lifted toward
    float floatHeight = 2.0f;   // the lift factor is 1 at waterLevel and 0 this far above it; must be above 0
    Vec3 buoyancyCentreOffset;  // where the lift acts, in the body's local frame
    float bounceDamp = 0.05f;   // damping of the lift by the vertical speed
    float forceFactor = 0.0f;   // computed each physics step; the swimmer's ground check reads it
    bool buoyUp = true;         // the lift acts only while this is set

    // The point where the lift acts, in world space.
    Vec3 liftPoint() const;

    void start() override;
    void physicsStep() override;
    void visit(Fields& f) override;

private:
    Ref<PhysicsBody> body_;
    bool warnedHeight_ = false;
};

}  // namespace dive

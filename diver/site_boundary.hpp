#pragma once
// The edge of a dive site, which a diver is turned back from and never passes. Near it the motor's moves are bent
// back gently: in a band `turnWidth` wide inside `radius`, the outward part of a move first shrinks to nothing
// (the diver curves along the edge) and then turns inward, with a sideways part so that in first person too the
// view swings round rather than the diver backing off; at `radius` any outward speed left from the turn is taken
// away, and a diver found beyond it drifts back in. The ground and the water reach well past the edge, so at the
// edge the fog hides where they end.
//
// The boundary is a circle about the seabed's centre: half the seabed's side less `margin`, unless `radius` is
// set. One per dive site (the dive rig places it); the motor asks `instance`.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class SiteBoundary : public Component {
public:
    Ref<SceneObject> seabed;  // the ground that bounds the site; empty: the loaded site's seabed
    float radius = 0.0f;      // units from the centre the diver never passes; 0: from the seabed
    float margin = 30.0f;     // units inside the seabed's edge, when the radius comes from the seabed
    float turnWidth = 40.0f;  // units inside the radius where the turning starts
    static Ref<SiteBoundary> instance;

    void created() override;
    void start() override;
    void visit(Fields& f) override;

    // The move the motor should make at `position` instead of `move` (both world space; only the horizontal part
    // is bent, and it keeps its length).
    Vec3 BendMove(Vec3 position, Vec3 move) const;
    // The velocity to keep at `position` instead of `velocity`: no outward speed at or beyond the radius, a drift
    // back in beyond it.
    Vec3 HoldVelocity(Vec3 position, Vec3 velocity) const;

    Vec2 Centre() const { return centre_; }
    float Radius() const { return radius_; }
    // 0 inside the band, rising to 1 at the radius, more beyond it.
    float Pressure(Vec3 position) const;

private:
    void Resolve();
    Vec2 centre_;
    float radius_ = 0.0f;
};

}  // namespace dive

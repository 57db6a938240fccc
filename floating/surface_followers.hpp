#pragma once
// Two small ways to keep a scene object on the moving sea without any physics.
//
// Boyant sets the object's height to the water height under it, plus a fixed offset, every frame in which the
// ocean surface service is ready, and holds it at the last such place otherwise.
//
// OceanLevel eases the object toward the mean water height around it (ten metres out on four sides and under it)
// and keeps it level, turning only about the vertical axis. A dynamic physics body under it would fall between
// frames and fight every placement: OceanLevel makes such a body kinematic (and still) when it first runs.
#include "platform/ocean/ocean_surface.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Boyant : public Component {
public:
    Ref<OceanSurface> ocean;  // found at start
    float buoyancy = 0.0f;    // height of the object above the water surface, metres
    bool hasChoppy = false;   // whether the surface moves sideways; decided at start
    Vec3 oldPos;              // the position set in the last frame in which the service was ready

    void start() override;
    void update() override;
    void visit(Fields& f) override;
};

class OceanLevel : public Component {
public:
    float waterLevel = 0.0f;  // the smoothed water height the object sits at
    float prevY = 0.0f;       // kept for the scene files; nothing reads it

    void update() override;
    void visit(Fields& f) override;

    // The height the object heads for now: the mean of the five heights times the service's vertical scale.
    static float Target(OceanSurface& sea, float x, float z);

private:
    bool bodyHeld_ = false;
};

}  // namespace dive

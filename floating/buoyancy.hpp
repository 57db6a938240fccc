#pragma once
// Keeps a body afloat on the ocean surface service's waves. Over the body's box it lays a grid of sample points;
// every step it pushes each point up or down in proportion to how far it lies below or above the water there,
// damps the point's vertical motion and, as configured, nudges the body sideways with the surface's sideways
// motion and with the wind, lets it slide when pitched, and makes it sink. Parts of the work can be limited to the
// time the body's renderer is on screen. Runs each frame, or each physics step with `useFixedUpdate`.
//
// What the game does where the rules would give nonsense: a negative `dampCoeff` acts as its absolute value;
// fewer than two slices become two; a body without a renderer counts as always on screen (its visibility options
// are turned off at start, with a log line each); heights that come back non-finite are not used (the last good
// value stands, with a warning once); without a physics body or the service the step does nothing.
#include <array>
#include <vector>

#include "platform/ocean/ocean_surface.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class Buoyancy : public Component {
public:
    Ref<OceanSurface> ocean;         // found at start; none: the component does nothing
    int renderQueue = 0;             // when 1 or more, the draw-order queue given to the renderer's material at start
    bool useFixedUpdate = false;     // run in each physics step (true) or each frame (false)
    bool moreAccurate = false;       // the service's smooth queries, or its nearest ones smoothed over points
    float magnitude = 2.0f;          // push per metre of height difference, per sample point, newtons
    float ypos = 0.0f;               // height of the sample points in the body's local space
    std::vector<Vec3> blobs;         // the sample points, local space
    std::vector<std::vector<float>> prevBoya;  // per point, a ring of its last `interpolation` values
    std::vector<float> sinkForces;   // per point, its share of `sinkForce`
    float CenterOfMassOffset = -1.0f;  // the body's centre of mass goes to (0, this, 0), local space
    float dampCoeff = 0.1f;          // vertical damping per unit of point velocity
    int SlicesX = 2;                 // sample points across the box along local x (at least 2)
    int SlicesZ = 2;                 // sample points across the box along local z (at least 2)
    int interpolation = 3;           // past values averaged per point; 0 or less: no averaging
    int intplt = 0;                  // copy of `interpolation` while averaging is on
    bool ChoppynessAffectsPosition = false;
    float ChoppynessFactor = 0.2f;
    bool WindAffectsPosition = false;
    float WindFactor = 0.1f;
    bool xAngleAddsSliding = false;
    float slideFactor = 0.1f;
    bool cvisible = false;           // buoyancy (and the gravity switch) only while the renderer is visible
    bool wvisible = false;           // wind only while visible
    bool svisible = false;           // sliding only while visible
    Ref<MeshRenderer> _renderer;     // the renderer whose visibility counts; found at start when not set
    bool sink = false;
    float sinkForce = 3.0f;          // total extra downward push per step while sinking
    float iF = 0.0f;                 // 1 / interpolation while averaging is on
    bool interpolate = false;
    Ref<PhysicsBody> rrigidbody;     // the body that is pushed, found at start
    int tick = 0;                    // current slot of the averaging rings
    int tack = 0;                    // step counter that decides where the sideways forces act
    Vec3 wpos;                       // world position of the sample point being processed
    Vec3 cpos;                       // world position of the point chosen at random in this step
    bool useGravity = false;         // whether the body used gravity at start
    float accel = 0.0f;              // sliding acceleration, -20 to 20
    int prevAngleX = 0;
    int currAngleX = 0;
    float bbboyancy = 0.0f;          // the last buoyancy value computed (one per body)
    float prevBuoyancy = 0.0f;       // the running smoothed value (one per body)
    bool visible = false;
    bool lastvisible = false;
    int64_t lastFrame = -15;         // frame of the last re-seat on the surface

    void Sink(bool isActive) { sink = isActive; }
    static float Lerp(float from, float to, float value);

    void start() override;
    void update() override;
    void physicsStep() override;
    void visit(Fields& f) override;

    // One step, as update() or physicsStep() runs it.
    void Step();

private:
    bool hasCpos_ = false;
    bool warnedNoBody_ = false;
    bool warnedNonFinite_ = false;
};

// Switches the object's Buoyancy on shortly (0.1 s) after the scene starts, once.
class BuoyancyEnable : public Component {
public:
    float t = 0.0f;  // seconds since this component started running

    void update() override;
    void visit(Fields& f) override;
};

}  // namespace dive

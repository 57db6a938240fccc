#pragma once
// AnimationController: runs a controller asset (parameters, states, transitions) on its scene object, once per
// frame in the animation step. It reports the current state of layer 0 and its normalized time, the root motion of
// the last step, and poses the object's children whose names match the asset's joints.
//
// Root motion: after each step, components on this object that override rootMotion() are called and apply the
// motion themselves (reading deltaPosition()); when none does and applyRootMotion is on, the object is moved by
// deltaPosition() and turned by deltaRotation().
//
// Scene fields: "controller" (asset name under assets/controllers/, without .json), "speed", "applyRootMotion".
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/controller_loader.hpp"
#include "platform/animation/state_machine.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class AnimationController : public Component {
public:
    AnimationController();
    ~AnimationController() override;

    std::string controller;      // asset name, loaded at creation
    float speed = 1.0f;          // playback speed; 0 freezes the animation
    bool applyRootMotion = true; // move the object by the animation when no component handles root motion

    void visit(Fields& f) override;
    void created() override;
    void start() override;

    // Swaps the asset at run time: the default state starts over, parameters with the same name and kind keep
    // their values. A name that cannot be loaded logs an error and keeps the current asset (returns false).
    bool setController(const std::string& name);
    void setController(ControllerPtr asset);
    const ControllerAsset* asset() const { return asset_.get(); }

    // Parameters. An unknown name (or one of another kind) logs a warning once and reads as 0 / false.
    bool hasParameter(std::string_view name) const;
    float getFloat(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    // Damped: moves toward value as a spring settling in about dampTime seconds; call once per step with its dt.
    void setFloat(std::string_view name, float value, float dampTime, float frameSeconds);
    bool getBool(std::string_view name) const;
    // Also sets triggers (a trigger is a bool that the transition it fires clears again).
    void setBool(std::string_view name, bool value);
    void fireTrigger(std::string_view name);
    void clearTrigger(std::string_view name);

    // The current state of layer 0. During a cross-fade the state faded from is still current.
    bool inState(std::string_view stateName) const;
    const std::string& currentStateName() const;
    float normalizedTime() const { return machine_.normalizedTime(); }
    float currentStateLength() const;
    bool isInTransition() const { return machine_.inTransition(); }
    const std::string& nextStateName() const;
    // Jumps to a state (at a normalized time), or fades into it over `duration` seconds. Unknown names warn.
    void play(std::string_view stateName, float normalizedTime = 0.0f);
    void fadeTo(std::string_view stateName, float duration);

    // Root motion of the last animation step, in world space.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }

    // The pose of the last step, by asset joint (relative to each joint's rest rotation and position).
    const Pose& pose() const { return pose_; }
    // Looks up the joint objects again (after children were added or replaced).
    void rebindJoints();
    int boundJointCount() const;

    // The animation step: advances the state machine by dt (times speed), computes the root motion and poses
    // the joints. Called by the animation system; root motion is applied by the system afterwards.
    void step(float dt);
    void applyPose();

private:
    int param(std::string_view name, bool wantFloat) const;
    void warnOnce(const std::string& what) const;

    struct Joint {
        std::string name;
        Ref<SceneObject> object;
        Quat restRotation;
        Vec3 restPosition;
    };

    ControllerPtr asset_;
    ParameterValues params_;
    StateMachine machine_;
    Vec3 deltaPosition_;
    Quat deltaRotation_;
    Pose pose_;
    // Every joint object met so far, by name: its rest rotation is taken once and survives asset swaps.
    std::vector<Joint> joints_;
    std::vector<int> slots_;  // asset joint index -> joints_ index, -1 when the object has no such child
    bool jointsBound_ = false;
    mutable std::set<std::string> warned_;
};

}  // namespace dive

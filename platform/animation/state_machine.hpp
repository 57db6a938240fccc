#pragma once
// The running state machine of one controller (layer 0): the current state and its time, an optional cross-fade
// into the next state, transition checks and root motion. The current state stays current until its cross-fade
// has finished, so the game sees a new state name only once the new state fully shows.
#include "platform/animation/controller_asset.hpp"
#include "platform/animation/parameters.hpp"

namespace dive {

struct RootMotionStep {
    Vec3 localDelta;      // in the object's own frame
    float yawDegrees = 0; // about its up axis
};

class StateMachine {
public:
    // Enters the asset's default state at time 0 (writing its onEnter values).
    void reset(const ControllerAsset* asset, ParameterValues& params);
    // Advances by dt seconds of playback time (the controller's speed already applied) and returns the root motion
    // of the step. At most one transition starts per step; parameters are read as they are now.
    RootMotionStep advance(float dt, ParameterValues& params);
    // Jumps to a state at once, or fades into it over `duration` seconds.
    void play(int state, float normalizedTime, ParameterValues& params);
    void crossFade(int state, float duration, ParameterValues& params);

    int current() const { return cur_; }
    int next() const { return next_; }
    bool inTransition() const { return next_ >= 0; }
    // Weight of the next state, 0..1.
    float transitionWeight() const;
    // Wrapped into [0, 1) for looping states, clamped to 1 for one-shot ones.
    float normalizedTime() const { return phase(cur_, curTime_); }
    float nextNormalizedTime() const { return next_ >= 0 ? phase(next_, nextTime_) : 0.0f; }
    // Cycles completed plus the fraction, never wrapped (what exit times compare against).
    double rawNormalizedTime() const;

    void evaluatePose(std::span<const float> params, Pose& out) const;

private:
    const StateDef& state(int i) const { return asset_->states[static_cast<size_t>(i)]; }
    float phase(int s, double time) const;
    bool fires(const TransitionDef& t, double prevNt, double nt, bool loop, const ParameterValues& params) const;
    void begin(const TransitionDef& t, ParameterValues& params);
    void enter(int s, ParameterValues& params) const;
    void addRootMotion(int s, float dt, float weight, std::span<const float> params, RootMotionStep& out) const;

    const ControllerAsset* asset_ = nullptr;
    int cur_ = -1;
    int next_ = -1;
    double curTime_ = 0.0;
    double nextTime_ = 0.0;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace dive

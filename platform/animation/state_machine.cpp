/*
 * Runs a controller's states over time: advance moves the clocks, gathers root motion, then either
 * finishes a running fade or looks for one transition to start. Changes of state go through play
 * or crossFade, which share the same clocks and the next_ index, where -1 means no fade is
 * running. Transition checks use unwrapped cycle counts, while poses use the wrapped phase. Call
 * reset first, since without an asset the other calls change nothing and evaluatePose yields the
 * rest pose.
 */
#include "platform/animation/state_machine.hpp"

#include <cmath>

#include "platform/math/scalar.hpp"

namespace dive {
namespace {

bool holds(const Condition& c, const ParameterValues& params) {
    const float v = params.get(c.parameter);
    switch (c.mode) {
        case ConditionMode::Greater: return v > c.threshold;
        case ConditionMode::Less: return v < c.threshold;
        case ConditionMode::Equals: return v == c.threshold;
        case ConditionMode::NotEquals: return v != c.threshold;
        case ConditionMode::If: return v != 0.0f;
        case ConditionMode::IfNot: return v == 0.0f;
    }
    return false;
}

// Frame steps are floats: 25 steps of 0.02 s fall short of 0.5 s by a hair, and a half-second state must still
// end on its 25th frame.
constexpr double kTimeSlack = 1e-5;

// For a looping state an exit time below 1 comes round once per cycle; otherwise it is reached once.
bool exitReached(double prevNt, double nt, float exitTime, bool loop) {
    // Shifting both ends by the same slack keeps the crossing test below consistent from one step
    // to the next.
    nt += kTimeSlack;
    prevNt += kTimeSlack;
    if (!loop || exitTime >= 1.0f) return nt >= exitTime;
    // Stays true for the rest of the cycle, so a condition that turns true late can still use this
    // exit.
    if (nt - std::floor(nt) >= exitTime) return true;
    // A long step may jump over this cycle's exit point and the wrap together.
    return std::floor(nt - exitTime) > std::floor(prevNt - exitTime);
}

}  // namespace

void StateMachine::reset(const ControllerAsset* asset, ParameterValues& params) {
    asset_ = asset;
    next_ = -1;
    curTime_ = nextTime_ = 0.0;
    elapsed_ = duration_ = 0.0f;
    cur_ = asset && !asset->states.empty() ? asset->defaultState : -1;
    if (cur_ >= 0) enter(cur_, params);
}

// A looping time of 2.5 s in a 2 s state gives 1.25 and so 0.25. Just short of a full cycle the
// slack rounds the floor up, and the max turns the tiny negative result into 0 instead of almost
// 1.
float StateMachine::phase(int s, double time) const {
    if (s < 0) return 0.0f;
    const StateDef& st = state(s);
    double nt = time / st.length;
    if (st.loop) return static_cast<float>(std::max(0.0, nt - std::floor(nt + kTimeSlack)));
    return nt + kTimeSlack >= 1.0 ? 1.0f : static_cast<float>(nt);
}

double StateMachine::rawNormalizedTime() const { return cur_ >= 0 ? curTime_ / state(cur_).length : 0.0; }

float StateMachine::transitionWeight() const {
    if (next_ < 0) return 0.0f;
    return duration_ > 0.0f ? scalar::clamp01(elapsed_ / duration_) : 1.0f;
}

void StateMachine::enter(int s, ParameterValues& params) const {
    for (auto& [p, v] : state(s).onEnter) params.set(p, v);
}

// Every condition must hold. With no conditions the exit time alone decides, and with neither the
// transition fires at the first check.
bool StateMachine::fires(const TransitionDef& t, double prevNt, double nt, bool loop,
                         const ParameterValues& params) const {
    for (auto& c : t.conditions)
        if (!holds(c, params)) return false;
    return !t.hasExitTime || exitReached(prevNt, nt, t.exitTime, loop);
}

void StateMachine::begin(const TransitionDef& t, ParameterValues& params) {
    // A trigger is spent by the transition it fired.
    for (auto& c : t.conditions)
        if (asset_->parameters[static_cast<size_t>(c.parameter)].kind == ParameterKind::Trigger) params.set(c.parameter, 0.0f);
    // Triggers are cleared before this call, so a value the target's onEnter writes to the same
    // parameter is not wiped.
    crossFade(t.target, t.duration, params);
}

void StateMachine::play(int s, float normalizedTime, ParameterValues& params) {
    if (!asset_ || s < 0 || static_cast<size_t>(s) >= asset_->states.size()) return;
    next_ = -1;
    cur_ = s;
    curTime_ = static_cast<double>(normalizedTime) * state(s).length;
    enter(s, params);
}

void StateMachine::crossFade(int s, float duration, ParameterValues& params) {
    if (!asset_ || s < 0 || static_cast<size_t>(s) >= asset_->states.size()) return;
    if (duration <= 0.0f) {
        play(s, 0.0f, params);
        return;
    }
    // Entry values are written when the fade starts, although current() reports the new state only
    // when it ends. A fade already running is replaced and the weight restarts at 0.
    enter(s, params);
    next_ = s;
    nextTime_ = 0.0;
    elapsed_ = 0.0f;
    duration_ = duration;
}

void StateMachine::addRootMotion(int s, float dt, float weight, std::span<const float> params,
                                 RootMotionStep& out) const {
    if (s < 0 || weight <= 0.0f) return;
    const StateDef& st = state(s);
    if (st.rootMotion.empty()) return;
    // Root motion plays at the state's speed, like its poses.
    const float k = dt * st.speed * weight;
    out.localDelta += st.rootMotion.velocity.evaluate(params) * k;
    out.yawDegrees += st.rootMotion.turnRate.evaluate(params) * k;
}

RootMotionStep StateMachine::advance(float dt, ParameterValues& params) {
    RootMotionStep step;
    if (!asset_ || cur_ < 0 || dt <= 0.0f) return step;
    const StateDef& cur = state(cur_);
    // Taken before the clock moves, because exitReached needs both ends of the step.
    const double prevNt = curTime_ / cur.length;
    curTime_ += static_cast<double>(dt) * cur.speed;
    if (next_ >= 0) {
        nextTime_ += static_cast<double>(dt) * state(next_).speed;
        elapsed_ += dt;
    }
    const float w = transitionWeight();
    addRootMotion(cur_, dt, 1.0f - w, params.all(), step);
    addRootMotion(next_, dt, w, params.all(), step);

    // During a fade no transition is checked, not even on the step that completes it. The new
    // state keeps the time it gathered while fading in, so its motion does not restart.
    if (next_ >= 0) {
        if (elapsed_ + kTimeSlack >= duration_) {
            cur_ = next_;
            curTime_ = nextTime_;
            next_ = -1;
        }
        return step;
    }
    const double nt = curTime_ / cur.length;
    // Any-state transitions come before the state's own, and within each list the first that fires
    // wins.
    for (auto& t : asset_->anyState) {
        if (t.target == cur_ && !t.toSelf) continue;
        if (fires(t, prevNt, nt, cur.loop, params)) {
            begin(t, params);
            return step;
        }
    }
    for (auto& t : cur.transitions) {
        if (fires(t, prevNt, nt, cur.loop, params)) {
            begin(t, params);
            return step;
        }
    }
    return step;
}

void StateMachine::evaluatePose(std::span<const float> params, Pose& out) const {
    const size_t joints = asset_ ? asset_->joints.size() : 0;
    if (cur_ < 0) {
        out.setRest(joints);
        return;
    }
    const StateDef& cur = state(cur_);
    evaluateMotion(cur.motion, phase(cur_, curTime_), cur.loop, params, joints, out);
    if (next_ < 0) return;
    const StateDef& nx = state(next_);
    Pose other;
    evaluateMotion(nx.motion, phase(next_, nextTime_), nx.loop, params, joints, other);
    blendPose(out, other, transitionWeight(), out);
}

}  // namespace dive

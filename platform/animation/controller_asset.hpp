#pragma once
// A controller asset: the parameters, states and transitions of one animation state machine (layer 0), as read
// from assets/controllers/<name>.json. Shared, immutable once loaded; every AnimationController using it keeps its
// own parameter values and state.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/motion.hpp"
#include "platform/animation/param_curve.hpp"

namespace dive {

enum class ParameterKind { Float, Bool, Trigger };

struct ParameterDef {
    std::string name;
    ParameterKind kind = ParameterKind::Float;
    float defaultValue = 0.0f;  // bools and triggers as 0 / 1
};

enum class ConditionMode { Greater, Less, Equals, NotEquals, If, IfNot };

struct Condition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct TransitionDef {
    int target = -1;
    std::vector<Condition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;   // normalized time of the source state
    float duration = 0.0f;   // seconds of cross-fade
    bool toSelf = false;     // any-state transitions only: may restart the state they lead to
};

struct RootMotionDef {
    ParamCurve<Vec3> velocity;  // local units per second at playback speed 1
    ParamCurve<float> turnRate; // degrees per second about the local up axis
    bool empty() const { return velocity.empty() && turnRate.empty(); }
};

struct StateDef {
    std::string name;
    float length = 1.0f;  // seconds at speed 1
    bool loop = false;
    float speed = 1.0f;
    Motion motion;
    RootMotionDef rootMotion;
    // Parameter values written when the state is entered (for example a flag the game polls).
    std::vector<std::pair<int, float>> onEnter;
    std::vector<TransitionDef> transitions;
};

struct ControllerAsset {
    std::string name;  // "diver"
    std::string file;  // "controllers/diver.json"
    std::vector<ParameterDef> parameters;
    std::vector<std::string> joints;
    std::vector<StateDef> states;
    std::vector<TransitionDef> anyState;
    int defaultState = 0;

    int findParameter(std::string_view n) const {
        for (size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].name == n) return static_cast<int>(i);
        return -1;
    }
    int findState(std::string_view n) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == n) return static_cast<int>(i);
        return -1;
    }
};

}  // namespace dive

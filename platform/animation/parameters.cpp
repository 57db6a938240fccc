/*
 * Keeps the live values of a controller's parameters, with a damping velocity beside each, in two
 * lists that share the asset's parameter indices. reset() or carryOver() must size them before any
 * access by index.
 */
#include "platform/animation/parameters.hpp"

#include "platform/math/scalar.hpp"

namespace dive {

void ParameterValues::reset(const ControllerAsset& a) {
    values_.clear();
    for (auto& p : a.parameters) values_.push_back(p.defaultValue);
    velocity_.assign(values_.size(), 0.0f);
}

void ParameterValues::carryOver(const ControllerAsset& a, const ControllerAsset& oldAsset, const ParameterValues& old) {
    reset(a);
    for (size_t i = 0; i < a.parameters.size(); ++i) {
        int j = oldAsset.findParameter(a.parameters[i].name);
        // A new parameter, or one whose kind changed, keeps its default from reset().
        if (j < 0 || oldAsset.parameters[static_cast<size_t>(j)].kind != a.parameters[i].kind) continue;
        values_[i] = old.values_[static_cast<size_t>(j)];
        // Taken along so that damping in progress goes on without a jolt.
        velocity_[i] = old.velocity_[static_cast<size_t>(j)];
    }
}

void ParameterValues::damp(int i, float target, float dampTime, float frameSeconds) {
    auto k = static_cast<size_t>(i);
    if (dampTime <= 0.0f) {
        set(i, target);
        return;
    }
    // No time has passed, so value and velocity both stay.
    if (frameSeconds <= 0.0f) return;
    values_[k] = scalar::smoothDamp(values_[k], target, velocity_[k], dampTime, frameSeconds);
}

}  // namespace dive

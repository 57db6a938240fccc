#pragma once
// The live parameter values of one animation controller, by the indices of its asset's parameter list.
// Floats may be damped toward a target, as the motor does for "Forward" and "Turn".
#include <span>
#include <vector>

#include "platform/animation/controller_asset.hpp"

namespace dive {

class ParameterValues {
public:
    void reset(const ControllerAsset& a);
    // Resets to the defaults of `a`, then takes over the values of `old` (from `oldAsset`) for parameters with
    // the same name and kind. `old` must not be this object.
    void carryOver(const ControllerAsset& a, const ControllerAsset& oldAsset, const ParameterValues& old);

    float get(int i) const { return values_[static_cast<size_t>(i)]; }
    void set(int i, float v) {
        values_[static_cast<size_t>(i)] = v;
        velocity_[static_cast<size_t>(i)] = 0.0f;
    }
    // Moves value i toward target like a critically damped spring that gets there in about dampTime seconds.
    void damp(int i, float target, float dampTime, float frameSeconds);
    std::span<const float> all() const { return values_; }

private:
    std::vector<float> values_;
    std::vector<float> velocity_;
};

}  // namespace dive

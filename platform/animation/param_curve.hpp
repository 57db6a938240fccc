#pragma once
// A value that follows a float parameter: points (at, value), linear between them, held past the ends.
// Root motion uses it for "forward speed by Forward" and "turn rate by Turn".
#include <span>
#include <vector>

#include "platform/math/vec.hpp"

namespace dive {

template <class V>
struct ParamCurve {
    int parameter = -1;  // < 0: constant, the first value
    std::vector<float> at;
    std::vector<V> values;

    bool empty() const { return values.empty(); }
    V evaluate(std::span<const float> params) const {
        if (values.empty()) return V{};
        if (parameter < 0 || values.size() == 1) return values.front();
        const float x = static_cast<size_t>(parameter) < params.size() ? params[static_cast<size_t>(parameter)] : 0.0f;
        if (x <= at.front()) return values.front();
        if (x >= at.back()) return values.back();
        size_t i = 1;
        while (at[i] < x) ++i;
        const float t = (x - at[i - 1]) / (at[i] - at[i - 1]);
        return values[i - 1] + (values[i] - values[i - 1]) * t;
    }
};

}  // namespace dive

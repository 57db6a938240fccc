/*
 * Computes how much of an object's colour the fog leaves at a distance, and the reverse.
 * fogDistanceFor inverts the curves of fogVisibility, and fogReach is that inverse at one small
 * visibility, so a change to a formula on one side needs the matching change on the other or
 * distance culling disagrees with the fog.
 */
#include "platform/render/render_settings.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dive {

static constexpr const char* kFogModeNames[] = {"Linear", "Exponential", "ExponentialSquared"};

RenderSettings& RenderSettings::get() {
    static RenderSettings s;
    return s;
}

void RenderSettings::visit(Fields& f) {
    f("fog", fog);
    f("fogColor", fogColor);
    f.enumField("fogMode", fogMode, kFogModeNames);
    f("fogDensity", fogDensity);
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
    f("ambientLight", ambientLight);
    f("skyColor", skyColor);
    f("horizonColor", horizonColor);
    f("groundColor", groundColor);
}

float RenderSettings::fogVisibility(float distance) const {
    if (!fog) return 1.0f;
    distance = std::max(distance, 0.0f);
    switch (fogMode) {
        case FogMode::Linear:
            // An empty or reversed range becomes a hard step at fogStart, which also keeps the
            // division below away from zero.
            if (fogEnd <= fogStart) return distance < fogStart ? 1.0f : 0.0f;
            return std::clamp((fogEnd - distance) / (fogEnd - fogStart), 0.0f, 1.0f);
        case FogMode::Exponential:
            return std::exp(-fogDensity * distance);
        case FogMode::ExponentialSquared: {
            float k = fogDensity * distance;
            return std::exp(-k * k);
        }
    }
    return 1.0f;
}

float RenderSettings::fogReach() const {
    return fogDistanceFor(1.0f / 512.0f);  // under half a step of an 8-bit channel
}

float RenderSettings::fogDistanceFor(float visibility) const {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (!fog || visibility >= 1.0f) return fog ? 0.0f : kInf;
    // exp(-x) or exp(-x^2) at v: x = -ln v.
    const float x = -std::log(std::max(visibility, 1e-9f));
    switch (fogMode) {
        case FogMode::Linear:
            if (fogEnd <= fogStart) return std::max(fogStart, 0.0f);
            // With fogStart 0, fogEnd 300 and visibility 0.25 this gives 225, and
            // fogVisibility(225) is 75 / 300 = 0.25 again.
            return fogEnd - visibility * (fogEnd - fogStart);
        case FogMode::Exponential:
            return fogDensity > 0.0f ? x / fogDensity : kInf;
        case FogMode::ExponentialSquared:
            // At density 0.01 and visibility 1/512, x is about 6.24 and the distance about 250.
            return fogDensity > 0.0f ? std::sqrt(x) / fogDensity : kInf;
    }
    return kInf;
}

}  // namespace dive

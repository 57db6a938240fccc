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
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (!fog) return kInf;
    // exp(-x) or exp(-x^2) at 1/512: x = ln 512.
    constexpr float kLn512 = 6.238325f;
    switch (fogMode) {
        case FogMode::Linear:
            return fogEnd > fogStart ? fogEnd : std::max(fogStart, 0.0f);
        case FogMode::Exponential:
            return fogDensity > 0.0f ? kLn512 / fogDensity : kInf;
        case FogMode::ExponentialSquared:
            return fogDensity > 0.0f ? std::sqrt(kLn512) / fogDensity : kInf;
    }
    return kInf;
}

}  // namespace dive

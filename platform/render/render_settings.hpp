#pragma once
// Scene-wide look: fog, ambient light and the sky. One set for the process; the render system puts the
// defaults back when a scene is unloaded, so each scene starts from the same look and its own settings.
#include <cstdint>

#include "platform/math/color.hpp"
#include "platform/scene/fields.hpp"

namespace dive {

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStart = 0.0f;  // Linear mode
    float fogEnd = 300.0f;
    Color ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
    // The procedural sky of cameras that clear to "Sky".
    Color skyColor = Color(0.30f, 0.52f, 0.86f, 1.0f);
    Color horizonColor = Color(0.78f, 0.86f, 0.94f, 1.0f);
    Color groundColor = Color(0.12f, 0.20f, 0.28f, 1.0f);

    // For a scene file's settings block.
    void visit(Fields& f);

    static RenderSettings& get();
    static void resetToDefaults() { get() = RenderSettings{}; }
    // How much of an object's own colour survives at `distance` (1 = none of the fog): what the shaders
    // compute.
    float fogVisibility(float distance) const;
};

}  // namespace dive

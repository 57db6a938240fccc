#pragma once
// Scene-wide look: fog, ambient light and the sky. One set for the process; the render system puts the
// defaults back when a scene is unloaded, so each scene starts from the same look and its own settings.
#include <cstdint>
#include <map>
#include <string>

#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"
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

    // Values for shaders beyond the fields above: a shader reads "Foo" as the uniform scene_Foo (a float
    // reads .x); an unset name reads zero. Game code sets them for its own shaders (the water's colour
    // loss with depth, say), and they go back to none with the rest of the look when a scene unloads.
    std::map<std::string, Vec4, std::less<>> shaderValues;

    // For a scene file's settings block.
    void visit(Fields& f);

    static RenderSettings& get();
    static void resetToDefaults() { get() = RenderSettings{}; }
    // How much of an object's own colour survives at `distance` (1 = none of the fog): what the shaders
    // compute.
    float fogVisibility(float distance) const;
    // From how far the fog leaves nothing of an object's own colour (under half a step of an 8-bit channel);
    // infinite without fog.
    float fogReach() const;
    // The distance at which the fog leaves `visibility` (0..1) of an object's own colour; infinite without fog.
    float fogDistanceFor(float visibility) const;
};

}  // namespace dive

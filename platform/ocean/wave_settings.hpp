#pragma once
// What a dive site's sea looks like: the wind that raises it, how far that wind has blown over open water, and the
// square patch of sea that is simulated and repeated to the horizon. The same settings always give the same sea,
// so a run with a fixed frame step sees the same waves.
#include <cstdint>

#include "platform/scene/fields.hpp"

namespace dive {

struct WaveSettings {
    float windSpeed = 5.0f;       // metres per second, ten metres above the water
    float windDirection = 30.0f;  // degrees in the horizontal plane: 0 blows towards +x, 90 towards +z
    // Kilometres of open water upwind. 0 means a sea fully grown under this wind; a short fetch gives a younger,
    // lower and peakier sea (a reef sheltered by land).
    float fetch = 0.0f;
    float spreading = 6.0f;    // how closely the waves keep to the wind: higher is narrower (cos^2s of half the angle)
    float choppiness = 0.8f;   // scale of the sideways motion that sharpens crests; 0 gives a rolling swell
    float heightScale = 1.0f;  // multiplies every wave's height
    int gridSize = 128;        // samples per side of the simulated patch: a power of two, 16 to 512
    float patchSize = 128.0f;  // metres per side of the patch; the sea repeats with this period
    int seed = 7;              // picks the random phases and heights of the waves

    bool operator==(const WaveSettings&) const = default;

    void visit(Fields& f) {
        f("windSpeed", windSpeed);
        f("windDirection", windDirection);
        f("fetch", fetch);
        f("spreading", spreading);
        f("choppiness", choppiness);
        f("heightScale", heightScale);
        f("gridSize", gridSize);
        f("patchSize", patchSize);
        f("seed", seed);
    }
};

// The settings as the simulation uses them: the grid a power of two in range, sizes and factors finite and
// non-negative. `problem`, when given, receives a description of what had to change (empty when nothing did).
WaveSettings sanitized(const WaveSettings& s, std::string* problem = nullptr);

}  // namespace dive

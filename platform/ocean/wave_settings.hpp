#pragma once
// What a dive site's sea looks like: the wind that raises it and how sharp its crests are. The same settings always
// give the same sea, so a run with a fixed frame step sees the same waves.
#include <cstdint>

#include "platform/scene/fields.hpp"

namespace dive {

struct WaveSettings {
    float windSpeed = 5.0f;       // metres per second; a light breeze over a sheltered reef
    float windDirection = 30.0f;  // degrees in the horizontal plane: 0 blows towards +x, 90 towards +z
    float choppiness = 0.6f;      // scale of the sideways motion that sharpens crests; 0 gives a rolling swell
    float heightScale = 1.0f;     // multiplies every wave's height
    float spread = 35.0f;         // degrees that wave directions stray from the wind
    int waveCount = 10;           // directional waves summed (1 to 32)
    int seed = 7;                 // picks directions and phases

    bool operator==(const WaveSettings&) const = default;

    void visit(Fields& f) {
        f("windSpeed", windSpeed);
        f("windDirection", windDirection);
        f("choppiness", choppiness);
        f("heightScale", heightScale);
        f("spread", spread);
        f("waveCount", waveCount);
        f("seed", seed);
    }
};

}  // namespace dive

#pragma once
// The sea as a sum of directional trochoidal waves: a surface point whose rest place is (x, z) rises to `height` and
// moves sideways by (dispX, dispZ). Pure in (x, z, t): no state changes when it is asked, so any caller on any
// thread reads the same sea. Units are metres and seconds, before the ocean object's own height and scale.
#include <span>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/ocean/wave_settings.hpp"

namespace dive {

struct Wave {
    float dirX = 1, dirZ = 0;  // unit travel direction
    float k = 0;               // wave number, radians per metre
    float omega = 0;           // angular frequency, radians per second (deep-water dispersion)
    float amplitude = 0;       // metres
    float phase = 0;           // radians
    float wavelength() const;
};

struct WaveSample {
    float height = 0;
    float dispX = 0;
    float dispZ = 0;
};

// Derivatives of a sample with respect to the rest place; the surface normal follows from them.
struct WaveSlopes {
    float heightX = 0, heightZ = 0;         // dH/dx, dH/dz
    float dispXX = 0, dispXZ = 0, dispZZ = 0;  // dDx/dx, dDx/dz (= dDz/dx), dDz/dz
    // Unit normal of the moved surface, with heights scaled by `verticalScale`.
    Vec3 normal(float verticalScale = 1.0f) const;
};

class WaveModel {
public:
    WaveModel() = default;  // a flat, still sea
    explicit WaveModel(const WaveSettings& settings);

    const WaveSettings& settings() const { return settings_; }
    std::span<const Wave> waves() const { return waves_; }
    // The sideways scale actually applied: the configured choppiness, held back where crests would fold over.
    float appliedChoppiness() const { return choppiness_; }
    // Highest crest the sum can reach (sum of amplitudes).
    float maxHeight() const { return maxHeight_; }
    // Wind over the water, metres per second, (x, z).
    Vec2 wind() const;

    WaveSample sample(double x, double z, double t, WaveSlopes* slopes = nullptr) const;
    // The rest place whose moved point lies over (x, z): the sideways motion undone by a few fixed-point steps.
    Vec2 restPlaceUnder(double x, double z, double t) const;
    // Height of the moved surface right over (x, z).
    float displacedHeight(double x, double z, double t) const;

private:
    WaveSettings settings_{0.0f};
    std::vector<Wave> waves_;
    float choppiness_ = 0;
    float maxHeight_ = 0;
};

}  // namespace dive

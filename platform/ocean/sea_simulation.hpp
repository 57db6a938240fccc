#pragma once
// The sea as a spectrum of waves on a square patch: heights and sideways motion drawn once from the wind's
// spectrum with the seed, then moved in time and turned into samples by inverse Fourier transforms. Not
// thread-safe: one simulation belongs to one thread (the sea's worker, or a test).
#include <complex>
#include <memory>
#include <vector>

#include "platform/ocean/fft_plan.hpp"
#include "platform/ocean/sea_field.hpp"
#include "platform/ocean/wave_settings.hpp"

namespace dive {

class SeaSimulation {
public:
    SeaSimulation();
    ~SeaSimulation();

    // Draws the waves anew when the settings differ from the current ones (they are sanitized first).
    void configure(const WaveSettings& settings);
    const WaveSettings& settings() const { return settings_; }
    // The sideways scale applied (the sanitized choppiness).
    float choppiness() const { return settings_.choppiness; }

    // The sea at game time t: samples, normals, fold and the coarser levels.
    void step(double t, SeaField& out);

private:
    void build();

    WaveSettings settings_;
    bool built_ = false;
    int n_ = 0;
    float spacing_ = 1.0f;
    // Per entry of the half spectrum, side by side so the step's loop runs straight through: the wave's starting
    // amplitude (re, im), the conjugate of its opposite's, its frequency in turns per second and its direction
    // (unit kx, kz). Scratch: the phase of each entry in the current step, in turns.
    std::vector<float> h0Re_, h0Im_, oppRe_, oppIm_;
    std::vector<double> turnsPerSecond_;
    std::vector<float> dirX_, dirZ_;
    std::vector<float> phase_;
    std::unique_ptr<InverseRealFft2d> fft_;
};

}  // namespace dive

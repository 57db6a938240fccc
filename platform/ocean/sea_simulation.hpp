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
    // Which build of the step's loops runs: for any processor, or with AVX2 (x86 only). Both give the same sea bit
    // for bit; a new simulation takes the fastest the processor has.
    enum class Loops { Portable, Avx2 };
    static bool available(Loops which);
    // Falls back to the portable loops where the one asked for is not available.
    void useLoops(Loops which);
    Loops loops() const { return loops_; }

    SeaSimulation();
    ~SeaSimulation();

    // Draws the waves anew when the settings differ from the current ones (they are sanitized first).
    void configure(const WaveSettings& settings);
    const WaveSettings& settings() const { return settings_; }
    // The sideways scale applied (the sanitized choppiness).
    float choppiness() const { return settings_.choppiness; }

    // The sea at game time t: samples, normals, fold and the coarser levels.
    void step(double t, SeaField& out);

    // The starting amplitude h0 of the wave with whole wave numbers (mx, mz) across the patch, each in
    // (-gridSize / 2, gridSize / 2); 0 outside that range and for the mean. For checks against a direct sum.
    std::complex<float> startingAmplitude(int mx, int mz) const;

private:
    void build();
    void phaseRow(int pair, double t);
    void spectrumRows(int pair);

    WaveSettings settings_;
    Loops loops_ = Loops::Portable;
    bool built_ = false;
    int n_ = 0;
    float spacing_ = 1.0f;
    // Every wave's starting amplitude over the whole patch, row-major with rows along z (kept for checks).
    std::vector<std::complex<float>> amplitudes_;
    // Per entry of the half spectrum, side by side so the step's loop runs straight through: the wave's starting
    // amplitude h0 and the conjugate of its opposite's, folded into the four factors of the cosine and the sine
    // of its phase (re = cosRe cos + sinRe sin, im = cosIm cos + sinIm sin).
    std::vector<float> cosRe_, sinRe_, cosIm_, sinIm_;
    // Rows kz and -kz of the half spectrum share their waves' frequencies and x directions, and their z directions
    // differ only in sign: one row of these serves both. Frequency in turns per second, direction (unit kx, kz)
    // for kz >= 0.
    std::vector<double> turnsPerSecond_;
    std::vector<float> dirX_, dirZ_;
    // Scratch: the sine and cosine of each wave's phase in one row pair for the current step.
    std::vector<float> sine_, cosine_;
    // Scratch: one row of normals, x, y and z apart.
    std::vector<float> normalRows_;
    // Scratch: the heights' spectrum of the rows kz and -kz, real and imaginary parts apart.
    std::vector<float> rowParts_;
    // Heights through a real transform; the sideways motions along x and z together through a complex one.
    std::unique_ptr<InverseRealFft2d> heightFft_;
    std::unique_ptr<InverseComplexFft2d> sidewaysFft_;
};

}  // namespace dive

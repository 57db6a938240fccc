#pragma once
// The sea's energy by wave frequency and direction: a wind-driven spectrum (the fetch-limited form with its sharp
// peak, which grows into the fully developed one over long fetches) spread about the wind. Pure functions: the
// simulation draws its waves from them, and the tests compare what the simulated sea measures with them.
#include "platform/ocean/wave_settings.hpp"

namespace dive {

inline constexpr double kGravity = 9.81;

struct SpectrumShape {
    double alpha = 0;      // energy level (Phillips' constant)
    double peakOmega = 0;  // radians per second of the most energetic waves; 0 means a glassy sea
    double gamma = 1;      // peak enhancement: 1 for a fully developed sea, up to 3.3 for a young one
};

SpectrumShape spectrumShape(const WaveSettings& s);

// Energy per unit angular frequency, m^2 s, before the height scale.
double frequencySpectrum(const SpectrumShape& shape, double omega);
// Share of the energy travelling at `angle` radians from the wind (integrates to 1 over a turn).
double directionalSpreading(double spreading, double angle);
// Energy per unit wave-number area at wave vector (kx, kz), m^4, with the height scale applied: what one sample
// of the patch's spectrum holds, times the sample's area (2 pi / patch)^2, is that wave's variance.
double waveNumberSpectrum(const WaveSettings& s, const SpectrumShape& shape, double kx, double kz);

// Heights and periods that a spectrum promises, integrated over angular frequencies [omegaLo, omegaHi].
struct SeaStatistics {
    double significantHeight = 0;  // 4 sqrt(m0), metres
    double meanPeriod = 0;         // 2 pi m0 / m1, seconds
    double crossingPeriod = 0;     // 2 pi sqrt(m0 / m2): the mean time between up-crossings of the mean level
};
SeaStatistics spectrumStatistics(const WaveSettings& s, double omegaLo, double omegaHi);

}  // namespace dive

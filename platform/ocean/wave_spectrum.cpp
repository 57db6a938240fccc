/*
 * Turns wind settings into wave energy by frequency, direction and wave vector. spectrumShape
 * reduces wind and fetch to three numbers, frequencySpectrum evaluates them at one frequency, and
 * waveNumberSpectrum spreads that energy around the wind and converts it to wave-number area.
 * spectrumStatistics integrates the same frequency curve into heights and periods. The functions
 * share no state, and the spectrum functions do not call sanitized themselves.
 */
#include "platform/ocean/wave_spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace dive {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kFullyDevelopedAlpha = 0.0081;
constexpr double kFullyDevelopedPeak = 0.877;  // peak omega * wind / g of a fully grown sea
constexpr double kYoungSeaGamma = 3.3;

// A power of two has a single set bit, so 128 & 127 is 0 while 96 & 95 leaves 64. Zero would pass
// the bit test, hence the sign check.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

WaveSettings sanitized(const WaveSettings& in, std::string* problem) {
    WaveSettings s = in;
    std::string why;
    auto note = [&why](const std::string& what) { why += (why.empty() ? "" : "; ") + what; };
    auto nonNegative = [&](float& v, const char* name, float fallback) {
        // The finite test also catches NaN and infinity, which the sign comparison alone would not
        // both reject.
        if (std::isfinite(v) && v >= 0.0f) return;
        note(std::string(name) + " " + std::to_string(v) + " is not a non-negative number, using " +
             std::to_string(fallback));
        v = fallback;
    };
    nonNegative(s.windSpeed, "windSpeed", 0.0f);
    nonNegative(s.fetch, "fetch", 0.0f);
    nonNegative(s.spreading, "spreading", 0.0f);
    nonNegative(s.choppiness, "choppiness", 0.0f);
    nonNegative(s.heightScale, "heightScale", 0.0f);
    if (!std::isfinite(s.windDirection)) {
        note("windDirection is not a number, using 0");
        s.windDirection = 0.0f;
    }
    if (!isPowerOfTwo(s.gridSize) || s.gridSize < 16 || s.gridSize > 512) {
        // Rounds up by doubling and stops at the limit: 100 gives 128, 600 gives 512, and zero or
        // a negative size stays at 16.
        int g = 16;
        while (g < 512 && g < s.gridSize) g *= 2;
        note("gridSize " + std::to_string(s.gridSize) + " is not a power of two from 16 to 512, using " +
             std::to_string(g));
        s.gridSize = g;
    }
    if (!(std::isfinite(s.patchSize) && s.patchSize >= 1.0f && s.patchSize <= 10000.0f)) {
        note("patchSize " + std::to_string(s.patchSize) + " is not from 1 to 10000 metres, using 128");
        s.patchSize = 128.0f;
    }
    // Assigned even when nothing changed, so text left from an earlier call is cleared.
    if (problem) *problem = why;
    return s;
}

SpectrumShape spectrumShape(const WaveSettings& s) {
    SpectrumShape shape;
    const double u = s.windSpeed;
    // Written as a negation so a NaN wind also returns here; the default peakOmega of 0 then makes
    // frequencySpectrum return 0.
    if (!(u > 0.05)) return shape;  // below a breath of wind the sea is glass
    shape.alpha = kFullyDevelopedAlpha;
    shape.peakOmega = kFullyDevelopedPeak * kGravity / u;
    shape.gamma = 1.0;
    if (s.fetch > 0.0f) {
        // A young sea: higher-frequency peak, more energy level, sharper peak, until the fetch is long enough
        // for the sea to have grown fully.
        const double fetchMetres = static_cast<double>(s.fetch) * 1000.0;
        const double chi = kGravity * fetchMetres / (u * u);
        // For wind 5 and a fetch of 10 km this is about 2.74 against a grown peak of 1.72, so the
        // young form applies; at 100 km it falls to about 1.27 and the grown values stay.
        const double peak = 22.0 * std::cbrt(kGravity * kGravity / (u * fetchMetres));
        if (peak > shape.peakOmega) {
            shape.peakOmega = peak;
            shape.alpha = 0.076 * std::pow(chi, -0.22);
            shape.gamma = kYoungSeaGamma;
        }
    }
    return shape;
}

double frequencySpectrum(const SpectrumShape& shape, double omega) {
    if (!(omega > 0.0) || !(shape.peakOmega > 0.0)) return 0.0;
    const double r = shape.peakOmega / omega;
    const double r4 = r * r * r * r;
    // The exponential cuts off waves longer than the peak: at half the peak frequency r4 is 16 and
    // the factor is exp(-20).
    double e = shape.alpha * kGravity * kGravity / std::pow(omega, 5.0) * std::exp(-1.25 * r4);
    if (shape.gamma != 1.0) {
        // The bump is narrower below the peak than above it. At the peak d is 0 and the energy is
        // multiplied by the full gamma; far away the exponent tends to 0 and the factor to 1.
        const double sigma = omega <= shape.peakOmega ? 0.07 : 0.09;
        const double d = (omega - shape.peakOmega) / (sigma * shape.peakOmega);
        e *= std::pow(shape.gamma, std::exp(-0.5 * d * d));
    }
    return e;
}

double directionalSpreading(double spreading, double angle) {
    const double s = std::max(0.0, spreading);
    // Gamma(s + 1) / (2 sqrt(pi) Gamma(s + 1/2)), through logarithms so that narrow seas do not overflow.
    const double norm = std::exp(std::lgamma(s + 1.0) - std::lgamma(s + 0.5)) / (2.0 * std::sqrt(kTau / 2.0));
    // The absolute value keeps the base of pow non-negative and makes the result repeat every full
    // turn, so callers need not wrap the angle. With spreading 6, a wave at 90 degrees to the wind
    // gets 1/64 of the downwind value.
    const double c = std::fabs(std::cos(0.5 * angle));
    return norm * std::pow(c, 2.0 * s);
}

double waveNumberSpectrum(const WaveSettings& s, const SpectrumShape& shape, double kx, double kz) {
    const double k = std::sqrt(kx * kx + kz * kz);
    // The zero wave vector has no direction and would divide by zero below.
    if (!(k > 0.0)) return 0.0;
    const double omega = std::sqrt(kGravity * k);
    const double windAngle = static_cast<double>(s.windDirection) * kTau / 360.0;
    const double angle = std::atan2(kz, kx) - windAngle;
    // E(k) dkx dkz = S(omega) D(angle) domega dangle, with dkx dkz = k dk dangle and domega / dk = g / (2 omega).
    const double perK = frequencySpectrum(shape, omega) * kGravity / (2.0 * omega) / k;
    // Energy goes with the square of height, so a scale of 2 gives four times the energy.
    const double h = s.heightScale;
    return perK * directionalSpreading(s.spreading, angle) * h * h;
}

SeaStatistics spectrumStatistics(const WaveSettings& s, double omegaLo, double omegaHi) {
    SeaStatistics out;
    const SpectrumShape shape = spectrumShape(s);
    if (!(omegaHi > omegaLo) || !(omegaLo >= 0.0)) return out;
    constexpr int kSteps = 20000;
    const double step = (omegaHi - omegaLo) / kSteps;
    double m0 = 0, m1 = 0, m2 = 0;
    for (int i = 0; i <= kSteps; ++i) {
        const double w = omegaLo + step * i;
        // Trapezoid rule: the two end samples count half.
        const double weight = (i == 0 || i == kSteps) ? 0.5 : 1.0;
        const double e = frequencySpectrum(shape, w) * weight * step;
        m0 += e;
        m1 += e * w;
        m2 += e * w * w;
    }
    const double h2 = static_cast<double>(s.heightScale) * s.heightScale;
    m0 *= h2;
    m1 *= h2;
    m2 *= h2;
    // A glassy sea has no moments to divide by, so it reports zeros.
    if (!(m0 > 0.0)) return out;
    out.significantHeight = 4.0 * std::sqrt(m0);
    out.meanPeriod = kTau * m0 / m1;
    out.crossingPeriod = kTau * std::sqrt(m0 / m2);
    return out;
}

}  // namespace dive

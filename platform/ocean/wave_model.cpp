#include "platform/ocean/wave_model.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/random.hpp"

namespace dive {

namespace {

constexpr double kGravity = 9.81;
constexpr int kMaxWaves = 32;
// Crests fold over once the summed steepness times the sideways scale reaches 1; stay clear of it.
constexpr float kFoldMargin = 0.9f;

// Energy per unit frequency of a sea fully grown under a steady wind (the classic fetch-unlimited spectrum).
double spectrumAt(double omega, double peakOmega) {
    constexpr double alpha = 0.0081;
    const double r = peakOmega / omega;
    return alpha * kGravity * kGravity / std::pow(omega, 5.0) * std::exp(-1.25 * r * r * r * r);
}

}  // namespace

float Wave::wavelength() const { return k > 0 ? 2.0f * kPi / k : 0.0f; }

Vec3 WaveSlopes::normal(float verticalScale) const {
    const Vec3 alongZ{dispXZ, verticalScale * heightZ, 1.0f + dispZZ};
    const Vec3 alongX{1.0f + dispXX, verticalScale * heightX, dispXZ};
    Vec3 n = Vec3::cross(alongZ, alongX).normalized();
    return n == Vec3{} ? Vec3::up() : n;
}

WaveModel::WaveModel(const WaveSettings& settings) : settings_(settings) {
    const int count = std::clamp(settings.waveCount, 1, kMaxWaves);
    const double wind = settings.windSpeed;
    // Below a breath of wind the sea is glass.
    if (!(wind > 0.05) || !(settings.heightScale > 0.0f)) return;

    const double peak = 0.877 * kGravity / wind;
    // Bands from a little under the peak (long swell) to almost three times it (short chop), evenly spaced in log.
    const double lo = 0.7 * peak, hi = 2.8 * peak;
    const double ratio = std::pow(hi / lo, 1.0 / count);
    Rng rng(static_cast<uint64_t>(static_cast<uint32_t>(settings.seed)) * 0x9E3779B97F4A7C15ull + 1);
    const float windRad = settings.windDirection * kDeg2Rad;
    const float spreadRad = std::max(0.0f, settings.spread) * kDeg2Rad;

    waves_.reserve(static_cast<size_t>(count));
    double edge = lo;
    float steepness = 0;
    for (int i = 0; i < count; ++i) {
        const double next = edge * ratio;
        // A frequency somewhere inside the band, so two seeds do not share a comb of wavelengths.
        const double omega = edge + (next - edge) * rng.range(0.25f, 0.75f);
        Wave w;
        w.omega = static_cast<float>(omega);
        w.k = static_cast<float>(omega * omega / kGravity);
        w.amplitude = static_cast<float>(std::sqrt(2.0 * spectrumAt(omega, peak) * (next - edge))) *
                      settings.heightScale;
        // Long waves keep close to the wind; short chop wanders further.
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        const float angle = windRad + spreadRad * (0.35f + 0.65f * t) * rng.range(-1.0f, 1.0f);
        w.dirX = std::cos(angle);
        w.dirZ = std::sin(angle);
        w.phase = rng.range(0.0f, 2.0f * kPi);
        steepness += w.k * w.amplitude;
        maxHeight_ += w.amplitude;
        waves_.push_back(w);
        edge = next;
    }
    choppiness_ = std::max(0.0f, settings.choppiness);
    if (steepness > 0 && choppiness_ * steepness > kFoldMargin) choppiness_ = kFoldMargin / steepness;
}

Vec2 WaveModel::wind() const {
    const float a = settings_.windDirection * kDeg2Rad;
    return Vec2(std::cos(a), std::sin(a)) * settings_.windSpeed;
}

WaveSample WaveModel::sample(double x, double z, double t, WaveSlopes* slopes) const {
    WaveSample s;
    WaveSlopes d;
    const float q = choppiness_;
    for (const Wave& w : waves_) {
        const double theta = w.k * (w.dirX * x + w.dirZ * z) - w.omega * t + w.phase;
        const float c = static_cast<float>(std::cos(theta));
        const float sn = static_cast<float>(std::sin(theta));
        s.height += w.amplitude * c;
        s.dispX -= q * w.amplitude * w.dirX * sn;
        s.dispZ -= q * w.amplitude * w.dirZ * sn;
        if (slopes) {
            const float ak = w.amplitude * w.k;
            d.heightX -= ak * w.dirX * sn;
            d.heightZ -= ak * w.dirZ * sn;
            d.dispXX -= q * ak * w.dirX * w.dirX * c;
            d.dispXZ -= q * ak * w.dirX * w.dirZ * c;
            d.dispZZ -= q * ak * w.dirZ * w.dirZ * c;
        }
    }
    if (slopes) *slopes = d;
    return s;
}

Vec2 WaveModel::restPlaceUnder(double x, double z, double t) const {
    // Newton on rest + motion(rest) = (x, z); the motion's slope stays under the fold margin, so the Jacobian never
    // vanishes and a few steps reach float precision.
    double rx = x, rz = z;
    for (int i = 0; i < 5; ++i) {
        WaveSlopes d;
        const WaveSample s = sample(rx, rz, t, &d);
        const double fx = rx + s.dispX - x, fz = rz + s.dispZ - z;
        const double a = 1.0 + d.dispXX, b = d.dispXZ, c = 1.0 + d.dispZZ;
        const double det = a * c - b * b;
        if (!(det > 1e-6)) break;
        rx -= (c * fx - b * fz) / det;
        rz -= (a * fz - b * fx) / det;
    }
    return Vec2(static_cast<float>(rx), static_cast<float>(rz));
}

float WaveModel::displacedHeight(double x, double z, double t) const {
    const Vec2 r = restPlaceUnder(x, z, t);
    return sample(r.x, r.y, t).height;
}

}  // namespace dive

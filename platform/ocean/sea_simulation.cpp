#include "platform/ocean/sea_simulation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/random.hpp"
#include "platform/ocean/wave_spectrum.hpp"

namespace dive {

namespace {

constexpr double kTau = 6.283185307179586;

// Sine and cosine of a whole number of turns plus `turns` in [0, 1): the quarter turn it is nearest picks the
// signs and which of the two short series is which, and the series themselves only span an eighth of a turn,
// where seven and eight terms reach float precision. No branches, so the compiler may run it four or eight at a
// time; the same on every machine.
inline void sinCosTurns(float turns, float& sine, float& cosine) {
    const float quarters = turns * 4.0f;
    const float q = std::floor(quarters + 0.5f);
    const float x = (quarters - q) * 1.5707963267948966f;  // within [-pi/4, pi/4]
    const float x2 = x * x;
    const float s = x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040))));
    const float c = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320))));
    const int k = static_cast<int>(q) & 3;
    // k = 0: (s, c); 1: (c, -s); 2: (-s, -c); 3: (-c, s).
    const float swap = static_cast<float>(k & 1);
    const float sinSign = (k & 2) ? -1.0f : 1.0f;
    const float cosSign = ((k + 1) & 2) ? -1.0f : 1.0f;
    sine = sinSign * (s + (c - s) * swap);
    cosine = cosSign * (c + (s - c) * swap);
}

// Two independent standard normal draws (Box and Muller) from the private generator.
std::complex<float> gaussianPair(Rng& rng) {
    const double u1 = std::max(1e-7, static_cast<double>(rng.value()));
    const double u2 = rng.value();
    const double r = std::sqrt(-2.0 * std::log(u1));
    return {static_cast<float>(r * std::cos(kTau * u2)), static_cast<float>(r * std::sin(kTau * u2))};
}

}  // namespace

SeaSimulation::SeaSimulation() = default;
SeaSimulation::~SeaSimulation() = default;

void SeaSimulation::configure(const WaveSettings& settings) {
    const WaveSettings s = sanitized(settings);
    if (built_ && s == settings_) return;
    settings_ = s;
    build();
}

void SeaSimulation::build() {
    const int n = settings_.gridSize;
    const int half = n / 2 + 1;
    n_ = n;
    spacing_ = settings_.patchSize / static_cast<float>(n);
    if (!fft_ || fft_->size() != n) fft_ = std::make_unique<InverseRealFft2d>(n, 3);

    // Every wave of the full patch gets its random amplitude, in a fixed order, so the seed alone decides.
    const SpectrumShape shape = spectrumShape(settings_);
    const double dk = kTau / settings_.patchSize;
    std::vector<std::complex<float>> full(static_cast<size_t>(n) * n);
    Rng rng(static_cast<uint64_t>(static_cast<uint32_t>(settings_.seed)) * 0x9E3779B97F4A7C15ull + 1);
    auto waveNumber = [n](int index) { return index < n / 2 ? index : index - n; };
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const int mx = waveNumber(col), mz = waveNumber(row);
            const std::complex<float> xi = gaussianPair(rng);
            // The Nyquist waves have no partner of opposite direction on the grid: leave them out.
            if (mx == -n / 2 || mz == -n / 2) continue;
            const double e = waveNumberSpectrum(settings_, shape, mx * dk, mz * dk) * dk * dk;
            // |xi|^2 averages 2: each wave then holds half its share, its opposite partner the other half.
            full[static_cast<size_t>(row) * n + col] = xi * static_cast<float>(std::sqrt(0.25 * e));
        }
    }

    const size_t entries = static_cast<size_t>(n) * half;
    for (auto* v : {&h0Re_, &h0Im_, &oppRe_, &oppIm_, &dirX_, &dirZ_, &phase_}) v->assign(entries, 0.0f);
    turnsPerSecond_.assign(entries, 0.0);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < half; ++col) {
            const size_t e = static_cast<size_t>(row) * half + col;
            const int mx = col, mz = waveNumber(row);
            if (mx == n / 2 || mz == -n / 2 || (mx == 0 && mz == 0)) continue;
            const int oppRow = (n - row) % n, oppCol = (n - col) % n;
            const std::complex<float> mine = full[static_cast<size_t>(row) * n + col];
            const std::complex<float> opposite = std::conj(full[static_cast<size_t>(oppRow) * n + oppCol]);
            h0Re_[e] = mine.real();
            h0Im_[e] = mine.imag();
            oppRe_[e] = opposite.real();
            oppIm_[e] = opposite.imag();
            const double kx = mx * dk, kz = mz * dk, k = std::sqrt(kx * kx + kz * kz);
            turnsPerSecond_[e] = std::sqrt(kGravity * k) / kTau;
            dirX_[e] = static_cast<float>(kx / k);
            dirZ_[e] = static_cast<float>(kz / k);
        }
    }
    built_ = true;
}

void SeaSimulation::step(double t, SeaField& out) {
    if (!built_) configure(settings_);
    const int n = n_;
    const float chop = settings_.choppiness;
    const size_t entries = h0Re_.size();
    // Phases in whole turns first, in double, so that hours of game time keep the float angle exact.
    for (size_t e = 0; e < entries; ++e) {
        const double turns = turnsPerSecond_[e] * t;
        phase_[e] = static_cast<float>(turns - std::floor(turns));
    }
    // Written as plain floats: the spectrum arrays are (re, im) pairs.
    float* heights = reinterpret_cast<float*>(fft_->spectrum(0).data());
    float* alongX = reinterpret_cast<float*>(fft_->spectrum(1).data());
    float* alongZ = reinterpret_cast<float*>(fft_->spectrum(2).data());
    for (size_t e = 0; e < entries; ++e) {
        float s, c;
        sinCosTurns(phase_[e], s, c);
        // h0 travels with the wind as e^{-i omega t}; its opposite's conjugate, as e^{+i omega t}, keeps the sea
        // real.
        const float re = h0Re_[e] * c + h0Im_[e] * s + oppRe_[e] * c - oppIm_[e] * s;
        const float im = h0Im_[e] * c - h0Re_[e] * s + oppIm_[e] * c + oppRe_[e] * s;
        heights[2 * e] = re;
        heights[2 * e + 1] = im;
        // Sideways motion i k/|k| h: points bunch up under the crests and spread in the troughs.
        const float ir = -im * chop, ii = re * chop;
        alongX[2 * e] = ir * dirX_[e];
        alongX[2 * e + 1] = ii * dirX_[e];
        alongZ[2 * e] = ir * dirZ_[e];
        alongZ[2 * e + 1] = ii * dirZ_[e];
    }
    fft_->run();

    if (out.size() != n || out.spacing() != spacing_) out.resize(n, spacing_);
    out.time = t;
    const auto hf = fft_->field(0), xf = fft_->field(1), zf = fft_->field(2);
    auto nodes = out.nodes();
    auto normals = out.normals();
    // Slopes by central differences on the repeating patch: the normals and how much the surface bunches up. Each
    // row is done in one straight pass over its inner columns (so the compiler can run several at once), its two
    // edge columns reaching round to the other side.
    const float inv2d = 0.5f / spacing_;
    const int mask = n - 1;
    for (int row = 0; row < n; ++row) {
        const size_t r = static_cast<size_t>(row) * n;
        const size_t up = static_cast<size_t>((row + 1) & mask) * n, down = static_cast<size_t>((row - 1) & mask) * n;
        const float* h = &hf[r];
        const float* x = &xf[r];
        const float* z = &zf[r];
        const float *hu = &hf[up], *hd = &hf[down], *xu = &xf[up], *xd = &xf[down], *zu = &zf[up], *zd = &zf[down];
        SeaNode* rowNodes = &nodes[r];
        Vec3* rowNormals = &normals[r];
        const auto at = [&](int col, int left, int right) {
            const float hx = (h[right] - h[left]) * inv2d, hz = (hu[col] - hd[col]) * inv2d;
            const float xx = (x[right] - x[left]) * inv2d, xz = (xu[col] - xd[col]) * inv2d;
            const float zx = (z[right] - z[left]) * inv2d, zz = (zu[col] - zd[col]) * inv2d;
            // Normal of the moved surface: the cross product of its tangents along z and along x.
            const float ax = 1.0f + xx, az = zx, bx = xz, bz = 1.0f + zz;
            const float nx = hz * az - bz * hx, ny = bz * ax - bx * az, nz = bx * hx - hz * ax;
            const float inv = 1.0f / std::sqrt(std::max(nx * nx + ny * ny + nz * nz, 1e-24f));
            rowNormals[col] = Vec3(nx * inv, ny * inv, nz * inv);
            rowNodes[col] = SeaNode{h[col], x[col], z[col], ax * bz - bx * az};
        };
        at(0, mask, 1);
        for (int col = 1; col < n - 1; ++col) at(col, col - 1, col + 1);
        at(n - 1, n - 2, 0);
    }
    out.finish();
}

}  // namespace dive

#include "platform/ocean/sea_simulation.hpp"

#include <cmath>

#include "platform/math/random.hpp"
#include "platform/ocean/wave_spectrum.hpp"

namespace dive {

namespace {

constexpr double kTau = 6.283185307179586;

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
    h0_.assign(entries, {});
    h0Opposite_.assign(entries, {});
    omega_.assign(entries, 0.0);
    dirX_.assign(entries, 0.0f);
    dirZ_.assign(entries, 0.0f);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < half; ++col) {
            const size_t e = static_cast<size_t>(row) * half + col;
            const int mx = col, mz = waveNumber(row);
            if (mx == n / 2 || mz == -n / 2 || (mx == 0 && mz == 0)) continue;
            const int oppRow = (n - row) % n, oppCol = (n - col) % n;
            h0_[e] = full[static_cast<size_t>(row) * n + col];
            h0Opposite_[e] = std::conj(full[static_cast<size_t>(oppRow) * n + oppCol]);
            const double kx = mx * dk, kz = mz * dk, k = std::sqrt(kx * kx + kz * kz);
            omega_[e] = std::sqrt(kGravity * k);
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
    auto heights = fft_->spectrum(0), alongX = fft_->spectrum(1), alongZ = fft_->spectrum(2);
    const size_t entries = h0_.size();
    for (size_t e = 0; e < entries; ++e) {
        // Phase in whole turns first, in double, so that hours of game time keep the float angle exact.
        double turns = omega_[e] * t / kTau;
        turns -= std::floor(turns);
        const float a = static_cast<float>(turns * kTau);
        const float c = std::cos(a), s = std::sin(a);
        // h0 travels with the wind as e^{-i omega t}; its opposite's conjugate keeps the sea real.
        const std::complex<float> h = h0_[e] * std::complex<float>(c, -s) + h0Opposite_[e] * std::complex<float>(c, s);
        heights[e] = h;
        // Sideways motion i k/|k| h: points bunch up under the crests and spread in the troughs.
        const std::complex<float> ih(-h.imag() * chop, h.real() * chop);
        alongX[e] = ih * dirX_[e];
        alongZ[e] = ih * dirZ_[e];
    }
    fft_->run();

    if (out.size() != n || out.spacing() != spacing_) out.resize(n, spacing_);
    out.time = t;
    const auto hf = fft_->field(0), xf = fft_->field(1), zf = fft_->field(2);
    auto nodes = out.nodes();
    auto normals = out.normals();
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = SeaNode{hf[i], xf[i], zf[i], 1.0f};
    // Slopes by central differences on the repeating patch: the normals and how much the surface bunches up.
    const float inv2d = 0.5f / spacing_;
    const int mask = n - 1;
    for (int row = 0; row < n; ++row) {
        const size_t r = static_cast<size_t>(row) * n;
        const size_t up = static_cast<size_t>((row + 1) & mask) * n, down = static_cast<size_t>((row - 1) & mask) * n;
        for (int col = 0; col < n; ++col) {
            const size_t right = static_cast<size_t>((col + 1) & mask), left = static_cast<size_t>((col - 1) & mask);
            const size_t c = static_cast<size_t>(col);
            const float hx = (hf[r + right] - hf[r + left]) * inv2d, hz = (hf[up + c] - hf[down + c]) * inv2d;
            const float xx = (xf[r + right] - xf[r + left]) * inv2d, xz = (xf[up + c] - xf[down + c]) * inv2d;
            const float zx = (zf[r + right] - zf[r + left]) * inv2d, zz = (zf[up + c] - zf[down + c]) * inv2d;
            const Vec3 alongXAxis{1.0f + xx, hx, zx}, alongZAxis{xz, hz, 1.0f + zz};
            const Vec3 nrm = Vec3::cross(alongZAxis, alongXAxis);
            const float len = nrm.length();
            normals[r + c] = len > 1e-12f ? nrm / len : Vec3::up();
            nodes[r + c].fold = (1.0f + xx) * (1.0f + zz) - xz * zx;
        }
    }
    out.finish();
}

}  // namespace dive

/*
 * Turns audio clips into plain sample vectors and computes figures from them, so that sound can be
 * judged by number. Channel or Mono extracts the samples; level, pitch and seam functions read
 * them directly, while SpectrumOf windows them, runs Fft in place and adds the power into a
 * Spectrum, whose methods compare frequency bands. Sample and time ranges include their start and
 * exclude their end, and At converts seconds to sample indices. Nothing is stored between calls.
 */
#pragma once
// Measurements for judging synthesized clips: levels over time, spectra, pitch, loop seams.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace dive::analysis {

inline constexpr double kRate = AudioClip::kSampleRate;

inline std::vector<float> Channel(const AudioClip& c, int channel) {
    std::vector<float> out(c.frames());
    for (size_t n = 0; n < out.size(); ++n) out[n] = c.sample(n, channel);
    return out;
}

inline std::vector<float> Mono(const AudioClip& c) {
    std::vector<float> out(c.frames());
    // Halving the sum keeps two full-scale channels within range; parts in opposite phase cancel
    // out.
    for (size_t n = 0; n < out.size(); ++n) out[n] = 0.5f * (c.sample(n, 0) + c.sample(n, 1));
    return out;
}

// Rounds down to a whole sample, so the time must not be negative.
inline size_t At(double seconds) { return static_cast<size_t>(seconds * kRate); }

inline double Rms(const std::vector<float>& x, size_t from, size_t to) {
    to = std::min(to, x.size());
    // An empty range counts as silence, which also avoids dividing by zero.
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (size_t n = from; n < to; ++n) sum += static_cast<double>(x[n]) * x[n];
    return std::sqrt(sum / static_cast<double>(to - from));
}
// The argument type picks the overload: doubles are seconds and size_t values are samples. Two
// plain int arguments would be ambiguous.
inline double Rms(const std::vector<float>& x, double t0, double t1) { return Rms(x, At(t0), At(t1)); }

// A sum and not a mean, so unlike Rms it grows with the length of the range.
inline double Energy(const std::vector<float>& x, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t n = from; n < std::min(to, x.size()); ++n) sum += static_cast<double>(x[n]) * x[n];
    return sum;
}

// RMS of consecutive windows of `seconds`.
inline std::vector<double> Envelope(const std::vector<float>& x, double seconds) {
    std::vector<double> out;
    const size_t w = At(seconds);
    // A tail shorter than one window is dropped. The window must hold at least one sample, or n
    // would not advance.
    for (size_t n = 0; n + w <= x.size(); n += w) out.push_back(Rms(x, n, n + w));
    return out;
}

// Iterative radix-2 forward transform without scaling. The length must be a power of two, since
// the blocks double until they span the array.
inline void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the input into bit-reversed order. For n = 8, index 1 (001) trades places with 4 (100)
    // and 3 (011) with 6 (110); testing i < j makes a pair swap once instead of swapping back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges pairs of half-length transforms, from blocks of 2 up to n, with w stepping around the
    // unit circle by one factor per element.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * M_PI / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Power spectrum of x[from, to), averaged over Hann-windowed frames of `size` (zero-padded when shorter).
struct Spectrum {
    std::vector<double> power;  // size / 2 bins
    double binHz = 0.0;

    // The lower limit is included and the upper is not, so neighbouring bands never count a bin
    // twice.
    double band(double lowHz, double highHz) const {
        double sum = 0.0;
        for (size_t k = 0; k < power.size(); ++k) {
            double f = static_cast<double>(k) * binHz;
            if (f >= lowHz && f < highHz) sum += power[k];
        }
        return sum;
    }
    double total() const { return band(0.0, 1e9); }
    // The spectrum needs some power, as the total is the divisor.
    double fraction(double lowHz, double highHz) const { return band(lowHz, highHz) / total(); }
    // Power-weighted mean frequency within a band.
    double centroid(double lowHz = 0.0, double highHz = 1e9) const {
        double num = 0.0;
        for (size_t k = 0; k < power.size(); ++k) {
            double f = static_cast<double>(k) * binHz;
            if (f >= lowHz && f < highHz) num += power[k] * f;
        }
        return num / band(lowHz, highHz);
    }
    double peakHz() const {
        // The answer is a multiple of binHz, so it is no finer than one bin; the lowest bin wins a
        // tie.
        return static_cast<double>(std::max_element(power.begin(), power.end()) - power.begin()) * binHz;
    }
    // Geometric over arithmetic mean of the power in a band: near 1 for noise, near 0 for a few pure tones.
    double flatness(double lowHz, double highHz) const {
        double logSum = 0.0, sum = 0.0;
        size_t count = 0;
        for (size_t k = 0; k < power.size(); ++k) {
            double f = static_cast<double>(k) * binHz;
            if (f < lowHz || f >= highHz) continue;
            // The tiny offset keeps the logarithm finite for an empty bin. Powers of 1 and 4 have
            // a geometric mean of 2 and an arithmetic mean of 2.5, which gives 0.8.
            logSum += std::log(power[k] + 1e-30);
            sum += power[k];
            ++count;
        }
        return std::exp(logSum / static_cast<double>(count)) / (sum / static_cast<double>(count));
    }
    // Cosine similarity of two spectra of the same size.
    double similarity(const Spectrum& o) const {
        // Scaling one spectrum cancels out, so loudness does not matter. Powers are not negative,
        // so the result runs from 0 for no shared bins to 1 for the same shape.
        double ab = 0.0, aa = 0.0, bb = 0.0;
        for (size_t k = 0; k < power.size(); ++k) {
            ab += power[k] * o.power[k];
            aa += power[k] * power[k];
            bb += o.power[k] * o.power[k];
        }
        return ab / std::sqrt(aa * bb);
    }
};

inline Spectrum SpectrumOf(const std::vector<float>& x, size_t from, size_t to, size_t size = 8192) {
    to = std::min(to, x.size());
    Spectrum s;
    s.power.assign(size / 2, 0.0);
    s.binHz = kRate / static_cast<double>(size);
    std::vector<std::complex<double>> buf(size);
    // Frames follow one another without overlap. With 10000 samples and a size of 8192, the second
    // holds 1808 samples and 6384 zeros.
    for (size_t start = from; start < to; start += size) {
        size_t len = std::min(size, to - start);
        for (size_t i = 0; i < size; ++i) {
            double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size));
            buf[i] = i < len ? x[start + i] * w : 0.0;
        }
        Fft(buf);
        // Real input has a mirrored spectrum, so the lower half is enough. Powers add up over the
        // frames, so raw sums grow with the range while ratios stay comparable.
        for (size_t k = 0; k < size / 2; ++k) s.power[k] += std::norm(buf[k]);
    }
    return s;
}
inline Spectrum SpectrumOf(const std::vector<float>& x) { return SpectrumOf(x, 0, x.size()); }

// Pitch estimate from upward zero crossings within [t0, t1).
inline double ZeroCrossingHz(const std::vector<float>& x, double t0, double t1) {
    size_t a = At(t0), b = std::min(At(t1), x.size());
    size_t first = 0, last = 0, count = 0;
    for (size_t n = a + 1; n < b; ++n) {
        if (x[n - 1] < 0.0f && x[n] >= 0.0f) {
            if (count == 0) first = n;
            last = n;
            ++count;
        }
    }
    if (count < 2) return 0.0;
    // Crossings bound the periods between them: five crossings span four periods.
    return static_cast<double>(count - 1) * kRate / static_cast<double>(last - first);
}

// For a loop: the step from its last frame back to its first, against the steps inside the clip.
struct Seam {
    double jump = 0.0;     // |x[0] - x[N-1]|
    double typical = 0.0;  // 99.9th percentile of |x[n+1] - x[n]|
};
// Needs at least two samples, so that there is a step to measure.
inline Seam SeamOf(const std::vector<float>& x) {
    std::vector<double> d(x.size() - 1);
    for (size_t n = 0; n + 1 < x.size(); ++n) d[n] = std::fabs(static_cast<double>(x[n + 1]) - x[n]);
    // For 10000 steps this is index 9990. It stays below the size, and nth_element places that one
    // value without sorting the rest.
    size_t k = d.size() * 999 / 1000;
    std::nth_element(d.begin(), d.begin() + static_cast<long>(k), d.end());
    return Seam{std::fabs(static_cast<double>(x.front()) - x.back()), d[k]};
}

}  // namespace dive::analysis

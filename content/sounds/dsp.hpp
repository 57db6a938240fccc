#pragma once
// Small signal-processing kit for the start-up sound synthesis: filters, oscillators that loop exactly, noise,
// bubbles. Everything is deterministic: noise comes from seeded generators.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/scalar.hpp"
#include "platform/math/random.hpp"

namespace dive::synth {

inline constexpr float kRate = 48000.0f;
inline constexpr double kTwoPi = 6.283185307179586;

inline size_t framesIn(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }

// Zero-delay-feedback state-variable filter: stays well behaved while its cutoff moves every few samples.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    void set(float cutoffHz, float q, float rate = kRate) {
        float fc = scalar::clamp(cutoffHz, 10.0f, 0.45f * rate);
        float g = std::tan(kPi * fc / rate);
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    Out run(float x) {
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    float low(float x) { return run(x).low; }
    float band(float x) { return run(x).band; }
    float high(float x) { return run(x).high; }

private:
    float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// One-pole low-pass, for gentle smoothing of envelopes and tone.
class OnePole {
public:
    explicit OnePole(float cutoffHz = 1000.0f) { set(cutoffHz); }
    void set(float cutoffHz) { a_ = 1.0f - std::exp(-2.0f * kPi * cutoffHz / kRate); }
    float run(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 0.0f, y_ = 0.0f;
};

// White noise in [-1, 1) from a seeded generator; each draw gives two 16-bit samples, plenty for noise.
class Noise {
public:
    explicit Noise(uint64_t seed) : rng_(seed) {}
    float next() {
        if (spare_) {
            spare_ = false;
            return static_cast<float>(static_cast<int16_t>(bits_ >> 16)) * (1.0f / 32768.0f);
        }
        bits_ = rng_.next();
        spare_ = true;
        return static_cast<float>(static_cast<int16_t>(bits_ & 0xffffu)) * (1.0f / 32768.0f);
    }

private:
    Rng rng_;
    uint32_t bits_ = 0;
    bool spare_ = false;
};

// One cycle of a waveform, sampled for cheap lookups.
class Wavetable {
public:
    static constexpr size_t kSize = 4096;
    // harmonics[i] is the amplitude of harmonic i + 1 (sine phase).
    explicit Wavetable(const std::vector<float>& harmonics);
    float at(double cycle01) const {
        double pos = cycle01 * kSize;
        auto i = static_cast<size_t>(pos);
        float f = static_cast<float>(pos - static_cast<double>(i));
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }
    const float* data() const { return table_.data(); }

private:
    std::vector<float> table_;  // kSize + 2 entries: the last two repeat the first two, so rounding up stays inside
};

// An oscillator whose frequency is rounded to a whole number of cycles per loop, with an integer phase, so that a
// loop of `loopFrames` ends exactly where it began: no seam, however long the loop.
class LoopOscillator {
public:
    // rate: frames per second of the loop being made (parts of a loop may be made at a fraction of kRate).
    LoopOscillator(const Wavetable& table, double hz, size_t loopFrames, double phase01 = 0.0, double rate = kRate);
    // The value at the current frame; then moves on by the stride.
    float next() {
        float v = sampleAt(phase_);
        phase_ += advance_;
        if (phase_ >= loop_) phase_ -= loop_;
        return v;
    }
    // Lets next() step several frames at a time, for parts computed at a fraction of the rate.
    void setStride(uint32_t frames) { advance_ = static_cast<uint32_t>(frames * static_cast<uint64_t>(step_) % loop_); }
    // Value at frame n of the loop, without disturbing the running phase.
    float at(size_t n) const { return sampleAt(phaseAt(n)); }
    void seek(size_t n) { phase_ = phaseAt(n); }
    // The frequency actually played.
    double hz() const { return static_cast<double>(step_) * rate_ / static_cast<double>(loop_); }
    uint32_t cyclesPerLoop() const { return step_; }

private:
    // Phase counts in 1/loop_ of a cycle; 32 bits hold any loop up to a day, and convert to float in one step.
    uint32_t phaseAt(size_t n) const {
        return static_cast<uint32_t>((offset_ + (n % loop_) * static_cast<uint64_t>(step_)) % loop_);
    }
    float sampleAt(uint32_t phase) const {
        float pos = static_cast<float>(static_cast<int32_t>(phase)) * scale_;
        auto i = static_cast<int32_t>(pos);
        float f = pos - static_cast<float>(i);
        const float* t = table_->data();
        return t[i] + f * (t[i + 1] - t[i]);
    }
    const Wavetable* table_;
    uint32_t loop_, step_, offset_, phase_, advance_;
    float scale_;
    double rate_;
};

// One cycle of a plain sine, shared.
const Wavetable& sineTable();

// A slow control oscillator for loops: a sine making `cycles` whole cycles per loop, in [-1, 1]. Cheap per sample.
inline LoopOscillator makeLfo(int cycles, size_t loopFrames, double phase01 = 0.0) {
    return LoopOscillator(sineTable(), cycles * static_cast<double>(kRate) / static_cast<double>(loopFrames),
                          loopFrames, phase01);
}

// The same control value computed directly, for occasional use (a few times per block).
inline float loopLfo(size_t n, size_t loopFrames, int cycles, double phase01 = 0.0) {
    double t = static_cast<double>(n % loopFrames) / static_cast<double>(loopFrames);
    return static_cast<float>(std::sin(kTwoPi * (cycles * t + phase01)));
}

// Runs step(n, keep) over the frames of a loop as if it had been playing forever: first the last `warmup` frames
// with keep = false (to settle filter states), then every frame with keep = true.
template <class Step>
void runLooped(size_t loopFrames, size_t warmup, Step&& step) {
    warmup = std::min(warmup, loopFrames);
    for (size_t n = loopFrames - warmup; n < loopFrames; ++n) step(n, false);
    for (size_t n = 0; n < loopFrames; ++n) step(n, true);
}

// A gas bubble's ring: a sine whose pitch rises as it nears the surface, with a fast attack and a quick decay.
struct Bubble {
    double start = 0.0;  // seconds
    float hz = 600.0f;   // starting pitch
    float rise = 1.5f;   // pitch ratio reached after `glide` seconds
    float glide = 0.06f;
    float decay = 0.025f;  // time constant, seconds
    float amp = 0.5f;
    float pan = 0.0f;  // -1 left .. 1 right (ignored for mono)
};
// Adds the bubble to interleaved samples; with wrap, frames past the end come round to the start (for loops).
void addBubble(std::vector<float>& samples, int channels, const Bubble& b, bool wrap = false);

// Equal-power pan gains.
inline float panLeft(float pan) { return std::cos((pan + 1.0f) * 0.25f * kPi); }
inline float panRight(float pan) { return std::sin((pan + 1.0f) * 0.25f * kPi); }

// A loop made at 1/factor of the rate, brought up to the full rate along a smooth curve through its frames (round the
// seam too). Good for parts with little above a few kHz: their images land high and very weak.
std::vector<float> stretchLoop(const std::vector<float>& coarse, int channels, size_t factor);

// Scales so that the largest magnitude is `peak`.
void normalize(std::vector<float>& samples, float peak);
// Short raised-cosine fades at the ends of a one-shot, so it neither starts nor stops with a step.
void fadeEdges(std::vector<float>& samples, int channels, double inSeconds, double outSeconds);

}  // namespace dive::synth

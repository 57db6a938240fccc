/*
 * Builds the looping oscillators' tables and phase steps, mixes bubbles into sample buffers and
 * does the finishing passes. Buffers are interleaved float frames that the callers own; addBubble
 * adds to what is there, while normalize and fadeEdges rewrite it in place, so they come after all
 * mixing. The one piece of shared state is the sine table, which is read-only once built.
 */
#include "content/sounds/dsp.hpp"

#include <algorithm>
#include <array>

namespace dive::synth {

Wavetable::Wavetable(const std::vector<float>& harmonics) : table_(kSize + 2, 0.0f) {
    for (size_t i = 0; i < kSize; ++i) {
        double x = kTwoPi * static_cast<double>(i) / kSize;
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(x * static_cast<double>(h + 1));
        table_[i] = static_cast<float>(v);
    }
    table_[kSize] = table_[0];
    table_[kSize + 1] = table_[1];
}

// Built on the first call; C++ makes that initialisation thread-safe, which matters because clips
// are synthesized on several threads. It lives until exit, so oscillators can keep a pointer to
// it.
const Wavetable& sineTable() {
    static const Wavetable table({1.0f});
    return table;
}

// Keeps a pointer to the table, which must outlive the oscillator; loopFrames must not be zero.
LoopOscillator::LoopOscillator(const Wavetable& table, double hz, size_t loopFrames, double phase01, double rate)
    : table_(&table), loop_(static_cast<uint32_t>(loopFrames)), rate_(rate) {
    // Whole cycles per loop, at least one. For example 100.1 Hz over 220800 frames at 48000 is
    // 460.46 cycles, rounded to 460, so 100 Hz is played.
    step_ = static_cast<uint32_t>(std::max<long long>(1, std::llround(hz * static_cast<double>(loopFrames) / rate)));
    double p = phase01 - std::floor(phase01);
    // A tiny negative phase01 can make p round to exactly 1, so the modulo folds the offset back
    // to 0.
    offset_ = static_cast<uint32_t>(p * static_cast<double>(loop_)) % loop_;
    phase_ = offset_;
    advance_ = step_;
    scale_ = static_cast<float>(Wavetable::kSize) / static_cast<float>(loop_);
}

void addBubble(std::vector<float>& samples, int channels, const Bubble& b, bool wrap) {
    const size_t total = samples.size() / static_cast<size_t>(channels);
    const size_t first = framesIn(b.start);
    // Rings out to about -70 dB.
    const size_t length = framesIn(b.decay * 8.0 + 0.002);
    const float gl = channels == 2 ? panLeft(b.pan) : 1.0f;
    const float gr = channels == 2 ? panRight(b.pan) : 1.0f;
    const float attack = 0.0015f;
    const size_t attackFrames = framesIn(attack);
    const float fall = std::exp(-1.0f / (b.decay * kRate));
    const Wavetable& sine = sineTable();
    float decay = 1.0f;
    double phase = 0.0;
    for (size_t i = 0; i < length; ++i) {
        size_t n = first + i;
        if (n >= total) {
            if (!wrap) break;
            // Modulo, not one subtraction, because a ring may outlast a short loop and go round
            // more than once.
            n %= total;
        }
        float t = static_cast<float>(i) / kRate;
        // Pitch glides up towards hz * rise and holds there.
        float g = std::min(1.0f, t / b.glide);
        // g * (2 - g) flattens out at g = 1, so the glide ends without a kink. From 600 Hz with
        // rise 1.5, halfway gives 825 Hz and the end 900.
        float hz = b.hz * (1.0f + (b.rise - 1.0f) * g * (2.0f - g));
        // Phase is accumulated because the pitch moves; it is kept below one cycle for the table
        // lookup.
        phase += hz / kRate;
        phase -= std::floor(phase);
        float env = decay * (i < attackFrames ? static_cast<float>(i) / static_cast<float>(attackFrames) : 1.0f);
        decay *= fall;
        float v = b.amp * env * sine.at(phase);
        if (channels == 2) {
            samples[2 * n] += v * gl;
            samples[2 * n + 1] += v * gr;
        } else {
            samples[n] += v;
        }
    }
}

std::vector<float> stretchLoop(const std::vector<float>& coarse, int channels, size_t factor) {
    const size_t ch = static_cast<size_t>(channels);
    const size_t frames = coarse.size() / ch;
    std::vector<float> out(coarse.size() * factor);
    // Cubic B-spline weights for each sub-position: smoother than straight lines, so the mirrored images of what
    // was made at the low rate come out twice as far down (in dB).
    std::vector<std::array<float, 4>> weights(factor);
    for (size_t k = 0; k < factor; ++k) {
        float u = static_cast<float>(k) / static_cast<float>(factor), u2 = u * u, u3 = u2 * u;
        // The four weights sum to 1, so a constant level is kept. At k = 0 they are 1/6, 4/6, 1/6
        // and 0, which blends a frame with its neighbours.
        weights[k] = {(1.0f - u) * (1.0f - u) * (1.0f - u) / 6.0f, (3.0f * u3 - 6.0f * u2 + 4.0f) / 6.0f,
                      (-3.0f * u3 + 3.0f * u2 + 3.0f * u + 1.0f) / 6.0f, u3 / 6.0f};
    }
    for (size_t j = 0; j < frames; ++j) {
        // Adding frames before subtracting 1 keeps the unsigned index from underflowing at j = 0.
        const float* p[4] = {&coarse[((j + frames - 1) % frames) * ch], &coarse[j * ch],
                             &coarse[((j + 1) % frames) * ch], &coarse[((j + 2) % frames) * ch]};
        float* o = &out[j * factor * ch];
        for (size_t k = 0; k < factor; ++k) {
            const auto& w = weights[k];
            for (size_t c = 0; c < ch; ++c) {
                o[k * ch + c] = w[0] * p[0][c] + w[1] * p[1][c] + w[2] * p[2][c] + w[3] * p[3][c];
            }
        }
    }
    return out;
}

void normalize(std::vector<float>& samples, float peak) {
    // Several running maxima side by side, so the loop is not one long chain of dependent compares.
    float m[8] = {};
    size_t i = 0;
    for (; i + 8 <= samples.size(); i += 8) {
        for (size_t j = 0; j < 8; ++j) m[j] = std::max(m[j], std::fabs(samples[i + j]));
    }
    for (; i < samples.size(); ++i) m[0] = std::max(m[0], std::fabs(samples[i]));
    float top = *std::max_element(m, m + 8);
    // Silent or empty input stays as it is, avoiding a division by zero.
    if (top <= 0.0f) return;
    const float g = peak / top;
    for (float& s : samples) s *= g;
}

void fadeEdges(std::vector<float>& samples, int channels, double inSeconds, double outSeconds) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t in = std::min(frames, framesIn(inSeconds));
    const size_t out = std::min(frames, framesIn(outSeconds));
    for (size_t i = 0; i < in; ++i) {
        float g = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(in));
        for (int c = 0; c < channels; ++c) samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= g;
    }
    for (size_t i = 0; i < out; ++i) {
        float g = 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(out));
        // Counts back from the end, so the very last frame gets gain 0. On a clip shorter than
        // both fades together, the two gains multiply where they overlap.
        size_t n = frames - 1 - i;
        for (int c = 0; c < channels; ++c) samples[n * static_cast<size_t>(channels) + static_cast<size_t>(c)] *= g;
    }
}

}  // namespace dive::synth

// "menu": a calm pad. Four open chords, six seconds each, melt into one another; every note is a centre voice with a
// quieter, slightly detuned voice on each side (detuned differently, so the beats never line up into a hole), so it
// breathes and drifts; a slow filter opens and closes over the loop. Every oscillator and control signal makes whole cycles per loop, so the seam is invisible.
#include <array>

#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

namespace {

constexpr double kLoopSeconds = 24.0;
constexpr double kChordSeconds = 6.0;
constexpr double kBlend = 1.0;  // half the crossfade between chords, seconds

struct Chord {
    std::array<float, 5> hz;
};
// Dmaj9, Bm11, Gmaj9, A6/9: gentle voice leading, no tension that wants resolving.
constexpr std::array<Chord, 4> kChords = {{
    {{146.83f, 220.00f, 277.18f, 369.99f, 659.26f}},
    {{123.47f, 185.00f, 293.66f, 440.00f, 659.26f}},
    {{98.00f, 146.83f, 246.94f, 369.99f, 440.00f}},
    {{110.00f, 164.81f, 277.18f, 369.99f, 493.88f}},
}};
// Lower notes carry the chord; the top note only colours it.
constexpr std::array<float, 5> kNoteGain = {1.0f, 0.8f, 0.65f, 0.5f, 0.3f};

// Chord weight at loop time t; the weights of all chords always add up to one.
float chordWeight(int chord, double t) {
    double u = t - kChordSeconds * chord;
    const double loop = kLoopSeconds;
    while (u < -loop / 2) u += loop;
    while (u >= loop / 2) u -= loop;
    if (u <= -kBlend || u >= kChordSeconds + kBlend) return 0.0f;
    if (u < kBlend) return static_cast<float>(0.5 - 0.5 * std::cos(kPi * (u + kBlend) / (2 * kBlend)));
    if (u > kChordSeconds - kBlend) {
        return static_cast<float>(0.5 + 0.5 * std::cos(kPi * (u - kChordSeconds + kBlend) / (2 * kBlend)));
    }
    return 1.0f;
}

}  // namespace

AudioClip makeMenuMusic() {
    // The pad has nothing above a few kHz, so it is made at a quarter of the rate and stretched up at the end.
    constexpr size_t kStretch = 4;
    constexpr double rate = kRate / kStretch;
    const size_t n = static_cast<size_t>(std::llround(kLoopSeconds * rate));
    std::vector<float> s(2 * n, 0.0f);
    // Soft, a little hollow: odd harmonics a touch stronger than even ones.
    const Wavetable tone({1.0f, 0.28f, 0.22f, 0.08f, 0.07f, 0.025f, 0.02f});
    // Hz: slow beats of four to five seconds, different on each side.
    const double detuneLeft = 0.25, detuneRight = -0.21;
    const float side = 0.4f;
    constexpr size_t kBlock = 16;

    for (int c = 0; c < static_cast<int>(kChords.size()); ++c) {
        struct Voice {
            LoopOscillator left, right, centre;
            float gain;
            int swellCycles;
            double swellPhase;
        };
        std::vector<Voice> voices;
        for (size_t k = 0; k < kChords[c].hz.size(); ++k) {
            double f = kChords[c].hz[k];
            double ph = 0.137 * static_cast<double>(k + 3 * c);
            voices.push_back(Voice{LoopOscillator(tone, f + detuneLeft, n, ph, rate),
                                   LoopOscillator(tone, f + detuneRight, n, ph + 0.3, rate),
                                   LoopOscillator(tone, f, n, ph + 0.6, rate), kNoteGain[k],
                                   2 + static_cast<int>(k % 3), 0.21 * static_cast<double>(k + c)});
        }
        // The chord sounds from a blend before its slot to a blend after it, wrapping round the loop.
        const auto first = static_cast<long long>(std::llround((kChordSeconds * c - kBlend) * rate));
        const auto count = static_cast<long long>(std::llround((kChordSeconds + 2 * kBlend) * rate));
        for (long long b = 0; b < count; b += kBlock) {
            size_t start = static_cast<size_t>((first + b + static_cast<long long>(n)) % static_cast<long long>(n));
            double t = static_cast<double>(start) / rate;
            float w = chordWeight(c, t);
            float wNext = chordWeight(c, t + kBlock / rate);
            if (w == 0.0f && wNext == 0.0f) continue;
            size_t len = static_cast<size_t>(std::min<long long>(kBlock, count - b));
            // Voice by voice over the block, so the sums do not wait on one another.
            std::array<float, kBlock> l{}, r{};
            for (Voice& v : voices) {
                // Each note swells and recedes on its own slow cycle.
                float g = v.gain * (0.8f + 0.2f * loopLfo(start, n, v.swellCycles, v.swellPhase));
                v.left.seek(start);
                v.right.seek(start);
                v.centre.seek(start);
                for (size_t i = 0; i < len; ++i) {
                    float mid = v.centre.next();
                    l[i] += g * (mid + side * v.left.next());
                    r[i] += g * (mid + side * v.right.next());
                }
            }
            size_t frame = start;
            for (size_t i = 0; i < len; ++i, ++frame) {
                if (frame == n) frame = 0;
                float wi = w + (wNext - w) * static_cast<float>(i) / kBlock;
                s[2 * frame] += wi * l[i];
                s[2 * frame + 1] += wi * r[i];
            }
        }
    }

    // A slow low-pass sweep, once per loop: the pad darkens and opens again. It also takes off what stretching
    // would otherwise mirror upwards.
    Svf fl, fr;
    runLooped(n, static_cast<size_t>(0.5 * rate), [&](size_t i, bool keep) {
        if (i % 8 == 0) {
            float cutoff = 1500.0f + 900.0f * loopLfo(i, n, 1, 0.75);
            fl.set(cutoff, 0.6f, static_cast<float>(rate));
            fr.set(cutoff * 1.07f, 0.6f, static_cast<float>(rate));
        }
        float l = fl.low(s[2 * i]);
        float r = fr.low(s[2 * i + 1]);
        if (keep) {
            s[2 * i] = l;
            s[2 * i + 1] = r;
        }
    });
    std::vector<float> out = stretchLoop(s, 2, kStretch);
    normalize(out, 0.5f);
    return AudioClip("menu", 2, std::move(out));
}

}  // namespace dive

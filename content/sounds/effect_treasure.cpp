// "treasure": a rising arpeggio of chimes. Each strike is a few inharmonic partials (the modes of a small free bar)
// that ring down, the higher ones faster, with a faint tick at the strike and a slow shimmer from a detuned twin.
#include <array>
#include <vector>

#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

namespace {

struct Partial {
    float ratio, amp, decay;
};
// Free-bar mode ratios, with decays shortening as the partials go up.
constexpr std::array<Partial, 5> kBar = {{
    {1.000f, 1.00f, 0.70f},
    {2.756f, 0.45f, 0.36f},
    {5.404f, 0.22f, 0.20f},
    {8.933f, 0.10f, 0.09f},
    {13.34f, 0.04f, 0.05f},
}};

// A decaying partial as a rotating, shrinking phasor: one complex multiply per sample instead of a sin and an exp.
struct Ring {
    double re, im, cr, ci;
    float amp;
    Ring(float hz, float amplitude, float decay, double phase) : amp(amplitude) {
        double r = std::exp(-1.0 / (decay * kRate)), w = kTwoPi * hz / kRate;
        re = std::sin(phase);
        im = std::cos(phase);
        cr = r * std::cos(w);
        ci = r * std::sin(w);
    }
    float next() {
        double nr = re * cr - im * ci;
        im = re * ci + im * cr;
        re = nr;
        return amp * static_cast<float>(re);
    }
};

void strike(std::vector<float>& s, double start, float hz, float amp, float pan, Noise& noise) {
    const size_t frames = s.size() / 2;
    const size_t first = framesIn(start);
    const float gl = panLeft(pan), gr = panRight(pan);
    std::vector<Ring> rings;
    for (const Partial& p : kBar) {
        if (hz * p.ratio < 18000.0f) rings.emplace_back(hz * p.ratio, p.amp, p.decay, 0.0);
    }
    // A twin 1.3 Hz above the fundamental makes the ring shimmer as it fades.
    rings.emplace_back(hz + 1.3f, 0.35f, 0.8f, 0.7);
    Svf tick;
    tick.set(hz * 4.0f, 2.0f);
    const size_t onsetFrames = framesIn(0.0008);
    const size_t tickFrames = framesIn(0.02);
    const float tickFall = std::exp(-1.0f / (0.002f * kRate));
    float tickEnv = 1.0f;
    for (size_t i = 0; first + i < frames; ++i) {
        float v = 0.0f;
        for (Ring& r : rings) v += r.next();
        if (i < onsetFrames) v *= static_cast<float>(i) / static_cast<float>(onsetFrames);
        if (i < tickFrames) {
            v += 0.25f * tick.band(noise.next() * tickEnv);
            tickEnv *= tickFall;
        }
        v *= amp;
        s[2 * (first + i)] += v * gl;
        s[2 * (first + i) + 1] += v * gr;
    }
}

}  // namespace

AudioClip makeTreasureSound() {
    const size_t n = framesIn(3.0);
    std::vector<float> s(2 * n, 0.0f);
    Noise noise(0x7ea5u);
    // C6 E6 G6 C7, each a little softer and further to the right.
    strike(s, 0.00, 1046.50f, 1.00f, -0.45f, noise);
    strike(s, 0.11, 1318.51f, 0.85f, -0.15f, noise);
    strike(s, 0.22, 1567.98f, 0.75f, 0.15f, noise);
    strike(s, 0.33, 2093.00f, 0.70f, 0.45f, noise);
    normalize(s, 0.75f);
    fadeEdges(s, 2, 0.0, 0.4);
    return AudioClip("treasure", 2, std::move(s));
}

}  // namespace dive

// "diving": the diver hits the water. A low thump of the body, a burst of white water whose brightness falls away as
// it decays, droplets falling back, and then the muffled bubbles of going under.
#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

AudioClip makeDivingSound() {
    const double length = 2.2;
    const size_t n = framesIn(length);
    std::vector<float> s(2 * n, 0.0f);
    Noise common(0xd1e5u), left(0xd1e6u), right(0xd1e7u);
    Svf lpL, lpR, hpL, hpR;
    hpL.set(140.0f, 0.7f);
    hpR.set(140.0f, 0.7f);
    double thumpPhase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) {
            // The spray is bright at impact and dulls to a wash within a second and a half.
            float cutoff = 900.0f + 6500.0f * std::exp(-t / 0.35f);
            lpL.set(cutoff, 0.8f);
            lpR.set(cutoff * 0.93f, 0.8f);
        }
        float attack = std::min(1.0f, t / 0.012f);
        float env = attack * (0.75f * std::exp(-t / 0.13f) + 0.25f * std::exp(-t / 0.65f));
        float c = common.next();
        float nl = lpL.low(hpL.high(0.6f * c + 0.4f * left.next())) * env;
        float nr = lpR.low(hpR.high(0.6f * c + 0.4f * right.next())) * env;

        // Body thump: a low sine dropping from 95 to about 45 Hz.
        float thumpHz = 45.0f + 50.0f * std::exp(-t / 0.08f);
        thumpPhase += thumpHz / kRate;
        float thump = 0.6f * std::min(1.0f, t / 0.003f) * std::exp(-t / 0.09f) *
                      static_cast<float>(std::sin(kTwoPi * thumpPhase));
        s[2 * i] = nl + thump;
        s[2 * i + 1] = nr + thump;
    }
    Rng rng(0xd1e8u);
    // Droplets: small bright plinks falling back onto the surface.
    for (int k = 0; k < 14; ++k) {
        Bubble d;
        d.start = rng.range(0.06f, 0.9f);
        d.hz = rng.range(1400.0f, 3200.0f);
        d.rise = rng.range(1.2f, 1.5f);
        d.glide = 0.02f;
        d.decay = rng.range(0.006f, 0.012f);
        d.amp = rng.range(0.04f, 0.12f) * std::exp(-static_cast<float>(d.start) / 0.6f);
        d.pan = rng.range(-0.8f, 0.8f);
        addBubble(s, 2, d);
    }
    // Going under: larger, lower bubbles rising around the diver.
    for (int k = 0; k < 12; ++k) {
        Bubble b;
        b.start = rng.range(0.35f, 1.9f);
        b.hz = rng.range(280.0f, 800.0f);
        b.rise = rng.range(1.4f, 1.9f);
        b.glide = rng.range(0.04f, 0.07f);
        b.decay = rng.range(0.02f, 0.035f);
        b.amp = rng.range(0.05f, 0.14f);
        b.pan = rng.range(-0.7f, 0.7f);
        addBubble(s, 2, b);
    }
    normalize(s, 0.85f);
    fadeEdges(s, 2, 0.0, 0.15);
    return AudioClip("diving", 2, std::move(s));
}

}  // namespace dive

// "breath": the diver's regulator, one breathing cycle. The demand valve cracks open and the inhale hisses; a pause;
// the exhale pushes out through the exhaust valve as a fluttering rumble and a spray of bubbles that rise away past
// the ears; then quiet until the next breath. About four and a half seconds, looping.
#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

namespace {

constexpr double kLoopSeconds = 4.6;

// Smooth rise, hold, smooth fall; 0 outside [start, end].
float gate(double t, double start, double end, double rise, double fall) {
    if (t <= start || t >= end) return 0.0f;
    double g = 1.0;
    if (t < start + rise) g = scalar::smoothStep(0.0f, 1.0f, static_cast<float>((t - start) / rise));
    if (t > end - fall) g = std::min(g, static_cast<double>(scalar::smoothStep(0.0f, 1.0f, static_cast<float>((end - t) / fall))));
    return static_cast<float>(g);
}

}  // namespace

AudioClip makeBreathLoop() {
    const size_t n = framesIn(kLoopSeconds);
    std::vector<float> s(2 * n, 0.0f);
    Noise hissL(0xb4ea01u), hissR(0xb4ea02u), rumbleNoise(0xb4ea03u);

    // The exhaust valve flutters irregularly, some twenty times a second: random levels, smoothly joined, looped.
    std::vector<float> flutter(n);
    Rng rng(0xb4ea04u);
    {
        const size_t step = framesIn(0.045);
        const float first = rng.range(0.15f, 1.0f);
        float a = first;
        for (size_t k = 0; k < n; k += step) {
            // The last segment bends back to the first level, so the flutter loops too.
            float b = k + step >= n ? first : rng.range(0.15f, 1.0f);
            size_t len = std::min(step, n - k);
            for (size_t j = 0; j < len; ++j) {
                float u = static_cast<float>(j) / static_cast<float>(len);
                flutter[k + j] = a + (b - a) * (0.5f - 0.5f * std::cos(kPi * u));
            }
            a = b;
        }
    }

    Svf airL, airR, sheenL, sheenR, whistle, rumble, exhaust;
    // Takes the glassy top off the hiss: the air comes through a mouthpiece.
    OnePole softL(8000.0f), softR(8000.0f);
    airL.set(2600.0f, 0.8f);
    airR.set(2750.0f, 0.8f);
    sheenL.set(5200.0f, 1.4f);
    sheenR.set(5400.0f, 1.4f);
    whistle.set(3900.0f, 14.0f);
    rumble.set(380.0f, 0.9f);
    exhaust.set(1150.0f, 1.2f);
    float inhale = 0.0f, exhale = 0.0f;
    runLooped(n, framesIn(0.3), [&](size_t i, bool keep) {
        if (i % 16 == 0) {
            double t = static_cast<double>(i) / kRate;
            // The draw swells a little through the inhale.
            inhale = gate(t, 0.10, 1.40, 0.18, 0.32) * (0.9f + 0.1f * static_cast<float>(std::sin(kTwoPi * 1.3 * t)));
            exhale = gate(t, 1.90, 3.55, 0.07, 0.40);
        }
        float nl = hissL.next(), nr = hissR.next(), nc = 0.5f * (nl + nr);
        float w = whistle.band(nc);
        float inL = softL.run(airL.band(nl) + 0.5f * sheenL.band(nl) + 0.3f * w);
        float inR = softR.run(airR.band(nr) + 0.5f * sheenR.band(nr) + 0.3f * w);
        float out = 1.6f * rumble.band(rumbleNoise.next()) * flutter[i] + 0.25f * exhaust.band(nc);
        if (keep) {
            s[2 * i] = 0.55f * inhale * inL + exhale * out;
            s[2 * i + 1] = 0.55f * inhale * inR + exhale * out;
        }
    });

    // The valve cracking open: a tiny dull click as the inhale starts.
    for (size_t i = 0; i < framesIn(0.02); ++i) {
        float t = static_cast<float>(i) / kRate;
        float v = 0.12f * std::exp(-t / 0.004f) * std::sin(2.0f * kPi * 900.0f * t);
        size_t at = framesIn(0.10) + i;
        s[2 * at] += v;
        s[2 * at + 1] += v;
    }

    // Bubbles: dense while the exhale pushes, thinning out as they rise away.
    for (int k = 0; k < 46; ++k) {
        Bubble b;
        float u = rng.range(0.0f, 1.0f);
        b.start = 1.95 + 1.9 * u * u;
        b.hz = rng.range(170.0f, 650.0f);
        b.rise = rng.range(1.3f, 1.9f);
        b.glide = rng.range(0.03f, 0.07f);
        b.decay = rng.range(0.018f, 0.04f);
        b.amp = rng.range(0.2f, 0.45f) * (1.0f - 0.6f * u);
        b.pan = rng.range(-0.9f, 0.9f);
        addBubble(s, 2, b, true);
    }
    normalize(s, 0.6f);
    return AudioClip("breath", 2, std::move(s));
}

}  // namespace dive

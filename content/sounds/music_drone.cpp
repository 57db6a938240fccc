// "bg": the sound of being under water. Deep filtered noise that swells slowly like a distant swell, a rumble band,
// and a few low detuned sines that beat against each other. The noise is a loop-length buffer filtered as if it had
// always been playing, and every slow control makes whole cycles per loop, so the seam is invisible.
#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

AudioClip makeDroneMusic() {
    // Nothing here reaches past a couple of kHz, so it is made at a quarter of the rate and stretched up at the end.
    constexpr size_t kStretch = 4;
    constexpr float rate = kRate / kStretch;
    const size_t n = static_cast<size_t>(std::llround(20.0 * rate));
    std::vector<float> s(2 * n, 0.0f);

    // Mostly shared noise with a little of each side's own, for width without a hole in the middle.
    std::vector<float> white(2 * n);
    {
        Noise common(0xb9001u), left(0xb9002u), right(0xb9003u);
        for (size_t i = 0; i < n; ++i) {
            float c = common.next();
            white[2 * i] = 0.7f * c + 0.3f * left.next();
            white[2 * i + 1] = 0.7f * c + 0.3f * right.next();
        }
    }
    Svf wl, wr, rl, rr;
    rl.set(85.0f, 2.2f, rate);
    rr.set(92.0f, 2.2f, rate);
    const LoopOscillator swellLfo = makeLfo(3, n, 0.3);
    float swell = 1.0f;
    runLooped(n, static_cast<size_t>(rate), [&](size_t i, bool keep) {
        if (i % 8 == 0) {
            swell = 0.75f + 0.25f * swellLfo.at(i);
            float cutoff = 260.0f + 130.0f * loopLfo(i, n, 2, 0.1) + 40.0f * loopLfo(i, n, 5, 0.6);
            wl.set(cutoff, 0.75f, rate);
            wr.set(cutoff * 1.1f, 0.75f, rate);
        }
        float l = swell * wl.low(white[2 * i]) + 0.9f * rl.band(white[2 * i]);
        float r = swell * wr.low(white[2 * i + 1]) + 0.9f * rr.band(white[2 * i + 1]);
        if (keep) {
            s[2 * i] = l;
            s[2 * i + 1] = r;
        }
    });

    // Low tones: an open fifth on A1 with a sub-octave, each detuned against a twin so it beats slowly. Bass this
    // low sits in the middle.
    struct Tone {
        double hz;
        float amp;
        int swellCycles;
    };
    const Tone tones[] = {{55.0, 0.22f, 1}, {55.15, 0.18f, 2}, {82.5, 0.12f, 3}, {82.7, 0.10f, 1}, {41.25, 0.16f, 2}};
    for (const Tone& tone : tones) {
        LoopOscillator osc(sineTable(), tone.hz, n, tone.hz * 0.003, rate);
        LoopOscillator lfo = makeLfo(tone.swellCycles, n, tone.hz * 0.01);
        for (size_t i = 0; i < n; ++i) {
            float v = tone.amp * (0.7f + 0.3f * lfo.next()) * osc.next();
            s[2 * i] += v;
            s[2 * i + 1] += v;
        }
    }
    std::vector<float> out = stretchLoop(s, 2, kStretch);
    normalize(out, 0.6f);
    return AudioClip("bg", 2, std::move(out));
}

}  // namespace dive

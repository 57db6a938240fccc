// "wind": open-air wind over the boat. Band-passed noise whose level and pitch rise and fall with slow gusts, a low
// buffeting layer, and a faint whistle that only shows at the strongest gusts. The two sides gust a little apart.
// The noise is a loop-length buffer filtered as if it had always been playing, and the gusts make whole cycles per
// loop, so the seam is invisible.
#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

namespace {

// Gust strength in [0, 1]: a few slow sines of whole cycles per loop, unevenly mixed so the gusts do not repeat
// within the loop.
float gust(const LoopOscillator* lfos, size_t i) {
    float g = 0.45f * lfos[0].at(i) + 0.3f * lfos[1].at(i) + 0.2f * lfos[2].at(i) + 0.12f * lfos[3].at(i);
    g = 0.5f + 0.5f * g / 1.07f;
    return g * g * (3.0f - 2.0f * g);
}

}  // namespace

AudioClip makeWindLoop() {
    // Wind has little worth hearing above 10 kHz: made at half the rate, stretched up at the end.
    constexpr size_t kStretch = 2;
    constexpr float rate = kRate / kStretch;
    const size_t n = static_cast<size_t>(std::llround(20.0 * rate));
    std::vector<float> white(2 * n);
    {
        Noise common(0x3141u), left(0x3142u), right(0x3143u);
        for (size_t i = 0; i < n; ++i) {
            float c = common.next();
            white[2 * i] = 0.5f * c + 0.5f * left.next();
            white[2 * i + 1] = 0.5f * c + 0.5f * right.next();
        }
    }
    const LoopOscillator gustL[] = {makeLfo(2, n, 0.0), makeLfo(3, n, 0.4), makeLfo(5, n, 0.15), makeLfo(9, n, 0.7)};
    const LoopOscillator gustR[] = {makeLfo(2, n, 0.03), makeLfo(3, n, 0.45), makeLfo(5, n, 0.2), makeLfo(9, n, 0.8)};

    std::vector<float> s(2 * n, 0.0f);
    Svf bodyL, bodyR, buffetL, buffetR, whistleL, whistleR;
    float gl = 0.0f, gr = 0.0f;
    runLooped(n, static_cast<size_t>(0.5f * rate), [&](size_t i, bool keep) {
        if (i % 16 == 0) {
            gl = gust(gustL, i);
            gr = gust(gustR, i);
            bodyL.set(380.0f + 900.0f * gl, 1.1f + 1.2f * gl, rate);
            bodyR.set(400.0f + 950.0f * gr, 1.1f + 1.2f * gr, rate);
            buffetL.set(160.0f + 80.0f * gl, 0.7f, rate);
            buffetR.set(170.0f + 80.0f * gr, 0.7f, rate);
            whistleL.set(1250.0f + 700.0f * gl, 16.0f, rate);
            whistleR.set(1300.0f + 650.0f * gr, 16.0f, rate);
        }
        float xl = white[2 * i], xr = white[2 * i + 1];
        float l = (0.3f + 0.7f * gl) * bodyL.band(xl) + (0.25f + 0.45f * gl) * buffetL.low(xl) +
                  0.5f * gl * gl * gl * whistleL.band(xl);
        float r = (0.3f + 0.7f * gr) * bodyR.band(xr) + (0.25f + 0.45f * gr) * buffetR.low(xr) +
                  0.5f * gr * gr * gr * whistleR.band(xr);
        if (keep) {
            s[2 * i] = l;
            s[2 * i + 1] = r;
        }
    });
    std::vector<float> out = stretchLoop(s, 2, kStretch);
    normalize(out, 0.55f);
    return AudioClip("wind", 2, std::move(out));
}

}  // namespace dive

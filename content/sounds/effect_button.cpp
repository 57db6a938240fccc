// "button": a soft click. A very short noise tick through a band-pass for the contact, a small damped ring for the
// body, a touch of low knock under it; rounded off so it never sounds harsh however often it is tapped.
#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

AudioClip makeButtonSound() {
    const size_t n = framesIn(0.09);
    std::vector<float> s(n);
    Noise noise(0xb0770u);
    Svf contact;
    contact.set(3200.0f, 1.4f);
    OnePole soften(6500.0f);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float tick = contact.band(noise.next() * std::exp(-t / 0.0012f)) * 1.6f;
        float onset = std::min(1.0f, t / 0.0004f);
        float ring = 0.45f * onset * std::exp(-t / 0.011f) * std::sin(2.0f * kPi * 1480.0f * t);
        float knock = 0.35f * onset * std::exp(-t / 0.018f) * std::sin(2.0f * kPi * 410.0f * t);
        s[i] = soften.run(tick + ring + knock);
    }
    normalize(s, 0.55f);
    fadeEdges(s, 1, 0.0005, 0.01);
    return AudioClip("button", 1, std::move(s));
}

}  // namespace dive

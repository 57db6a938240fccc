// "bubble0", "bubble1": a few bubbles rising past, each a short upward-gliding ring. The two variants differ in
// size (pitch) and rhythm so repeats do not sound mechanical.
#include <stdexcept>
#include <string>

#include "content/sounds/dsp.hpp"
#include "content/sounds/game_sounds.hpp"

namespace dive {

using namespace synth;

AudioClip makeBubbleSound(int variant) {
    if (variant != 0 && variant != 1) {
        throw std::invalid_argument("MakeBubbleSound: variant must be 0 or 1, got " + std::to_string(variant));
    }
    const size_t n = framesIn(0.36);
    std::vector<float> s(n, 0.0f);
    // Larger, slower bubbles first; small quick ones second.
    const Bubble bigger[] = {
        {0.000, 480.0f, 1.7f, 0.055f, 0.030f, 0.9f, 0.0f},
        {0.085, 700.0f, 1.6f, 0.045f, 0.024f, 0.6f, 0.0f},
        {0.170, 560.0f, 1.8f, 0.050f, 0.028f, 0.75f, 0.0f},
    };
    const Bubble smaller[] = {
        {0.000, 880.0f, 1.55f, 0.035f, 0.018f, 0.8f, 0.0f},
        {0.055, 1180.0f, 1.5f, 0.030f, 0.015f, 0.55f, 0.0f},
        {0.120, 980.0f, 1.6f, 0.035f, 0.017f, 0.7f, 0.0f},
        {0.200, 1420.0f, 1.45f, 0.028f, 0.013f, 0.45f, 0.0f},
    };
    if (variant == 0) {
        for (const Bubble& b : bigger) addBubble(s, 1, b);
    } else {
        for (const Bubble& b : smaller) addBubble(s, 1, b);
    }
    normalize(s, 0.6f);
    fadeEdges(s, 1, 0.0, 0.02);
    return AudioClip("bubble" + std::to_string(variant), 1, std::move(s));
}

}  // namespace dive

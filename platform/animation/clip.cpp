/*
 * Holds the timing and sampling rules of keyframed clips. A playback time is first folded into the
 * clip by wrapClipTime, and the result is then looked up in each channel by sampleKeys. Both rely
 * on what validateClip checks: a length above zero and key times that strictly increase.
 */
#include "platform/animation/clip.hpp"

#include <cmath>

#include "platform/math/scalar.hpp"

namespace dive {

// An explicit length wins even when keys lie beyond it. Otherwise the latest last key over all
// channels counts, which is right only because keys are in time order.
float clipLength(const ClipDef& c) {
    if (c.length > 0.0f) return c.length;
    float end = 0.0f;
    for (auto& t : c.tracks)
        for (auto* keys : {&t.position, &t.rotation, &t.scale})
            if (!keys->empty()) end = std::max(end, keys->back().time);
    return end;
}

std::string validateClip(const ClipDef& c) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(c.length >= 0.0f)) return "length must be >= 0";
    if (!(c.speed >= 0.0f)) return "speed must be >= 0";
    if (c.tracks.empty()) return "has no tracks";
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        const ClipTrack& t = c.tracks[i];
        const char* names[] = {"position", "rotation", "scale"};
        const std::vector<ClipKey>* lists[] = {&t.position, &t.rotation, &t.scale};
        bool any = false;
        for (int k = 0; k < 3; ++k) {
            const auto& keys = *lists[k];
            any = any || !keys.empty();
            for (size_t j = 0; j < keys.size(); ++j) {
                std::string at = "tracks[" + std::to_string(i) + "]." + names[k] + "[" + std::to_string(j) + "]";
                if (!(keys[j].time >= 0.0f)) return at + ".time must be >= 0";
                if (j > 0 && keys[j].time <= keys[j - 1].time) return at + ".time: key times must increase";
            }
        }
        if (!any) return "tracks[" + std::to_string(i) + "] has no keys";
    }
    // Reached for instance when every track has a single key at time 0 and no length is set.
    if (clipLength(c) <= 0.0f) return "has no length (set 'length' or give a key a time above 0)";
    return {};
}

float wrapClipTime(const ClipDef& c, double time) {
    const double len = clipLength(c);
    if (len <= 0.0) return 0.0f;
    switch (c.wrap) {
        case ClipWrap::Once:
        case ClipWrap::ClampForever: return static_cast<float>(std::clamp(time, 0.0, len));
        case ClipWrap::Loop: {
            // With length 2, time 5 gives 2 cycles and returns 1. Time 3.999999 is rounded up to 2
            // full cycles by the slack; the slightly negative rest is then raised to 0.
            const double cycles = std::floor(time / len + kClipTimeSlack);
            return static_cast<float>(std::max(0.0, time - cycles * len));
        }
        case ClipWrap::PingPong: {
            // A full cycle is there and back, so twice the length. With length 2, time 3 lies on
            // the way back and gives 4 - 3 = 1.
            const double cycles = std::floor(time / (2.0 * len) + kClipTimeSlack);
            const double t = std::max(0.0, time - cycles * 2.0 * len);
            return static_cast<float>(t + kClipTimeSlack * len >= len ? std::max(0.0, 2.0 * len - t) : t);
        }
    }
    return 0.0f;
}

Vec3 sampleKeys(const std::vector<ClipKey>& keys, float t, ClipInterpolation interp) {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // t now lies strictly between the first and last key, so the scan stops inside the list. Keys
    // at 1 and 3 with t = 1.5 give u = 0.25; increasing times keep the divisor above zero.
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const ClipKey& a = keys[i - 1];
    const ClipKey& b = keys[i];
    float u = (t - a.time) / (b.time - a.time);
    if (interp == ClipInterpolation::Smooth) u = scalar::smoothStep(0.0f, 1.0f, u);
    return Vec3::lerpUnclamped(a.value, b.value, u);
}

}  // namespace dive

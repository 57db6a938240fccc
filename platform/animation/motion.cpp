/*
 * Computes the pose of a motion at a given phase. evaluateMotion descends through nested blends by
 * parameter value until it reaches timelines, which sampleKeys interpolates, and the results are
 * mixed on the way back up. It relies on what the loader ensures: strictly increasing times and
 * places, at least one child per blend, and poses of equal size.
 */
#include "platform/animation/motion.hpp"

#include "platform/math/scalar.hpp"

namespace dive {
namespace {

void sampleKeys(const std::vector<PoseKey>& keys, float phase, bool loop, size_t jointCount, Pose& out) {
    if (keys.empty()) {
        out.setRest(jointCount);
        return;
    }
    if (keys.size() == 1) {
        out = keys[0].pose;
        return;
    }
    const PoseKey& first = keys.front();
    const PoseKey& last = keys.back();
    if (phase < first.time || phase >= last.time) {
        if (!loop) {
            out = phase < first.time ? first.pose : last.pose;
            return;
        }
        // The wrap segment runs from the last key to the first one of the next cycle.
        float span = first.time + 1.0f - last.time;
        float t = phase >= last.time ? phase - last.time : phase + 1.0f - last.time;
        // With keys at 0.2 and 0.9 the span is 0.3, so phase 0.95 is 1/6 of the way and phase 0.1
        // is 2/3. Keys at exactly 0 and 1 leave no span, and the last pose is used.
        blendPose(last.pose, first.pose, span > 0.0f ? t / span : 0.0f, out);
        return;
    }
    // Needs no end test: phase is below the last key's time here.
    size_t i = 1;
    while (keys[i].time <= phase) ++i;
    const PoseKey& a = keys[i - 1];
    const PoseKey& b = keys[i];
    blendPose(a.pose, b.pose, (phase - a.time) / (b.time - a.time), out);
}

}  // namespace

void evaluateMotion(const Motion& m, float phase, bool loop, std::span<const float> params, size_t jointCount,
                    Pose& out) {
    if (!m.isBlend()) {
        sampleKeys(m.keys, phase, loop, jointCount, out);
        return;
    }
    const float v = static_cast<size_t>(m.blendParameter) < params.size() ? params[static_cast<size_t>(m.blendParameter)]
                                                                          : 0.0f;
    const size_t n = m.children.size();
    // At or past either end only one child is evaluated. This also covers a blend with a single
    // child, so at least two remain below.
    if (v <= m.childAt.front()) return evaluateMotion(m.children.front(), phase, loop, params, jointCount, out);
    if (v >= m.childAt.back()) return evaluateMotion(m.children.back(), phase, loop, params, jointCount, out);
    size_t i = 1;
    while (i < n - 1 && m.childAt[i] <= v) ++i;
    // With children at 0, 1 and 3, a value of 1.5 picks the last two and gives t = 0.25.
    float t = scalar::inverseLerp(m.childAt[i - 1], m.childAt[i], v);
    Pose b;
    evaluateMotion(m.children[i - 1], phase, loop, params, jointCount, out);
    evaluateMotion(m.children[i], phase, loop, params, jointCount, b);
    blendPose(out, b, t, out);
}

}  // namespace dive

/*
 * Each frame places the object at its stored resting position plus the current noise, so offsets
 * are not accumulated between updates. Enabling stores that position, start draws the noise
 * clocks, and update advances them before sampling.
 */
#include "marine/random_motion.hpp"

#include "platform/math/noise.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(RandomMotion);

void RandomMotion::visit(Fields& f) {
    f("positionFrequency", positionFrequency);
    f("positionAmplitude", positionAmplitude);
    f("positionScale", positionScale);
    f("positionFractalLevel", positionFractalLevel);
    f.op("RecalculateTime", [this] { RecalculateTime(); });
}

void RandomMotion::RecalculateTime() {
    for (float& t : time) t = random::range(-10000.0f, 0.0f);
}

void RandomMotion::becameEnabled() { initialPosition = object().localPosition(); }

void RandomMotion::start() { RecalculateTime(); }

void RandomMotion::update() {
    const float step = time::frameSeconds() * positionFrequency;
    for (int i = 0; i < 3; ++i) time[static_cast<size_t>(i)] += step;
    const float level = static_cast<float>(positionFractalLevel);
    Vec3 n{perlinNoise(time[0], level), perlinNoise(time[1], level), perlinNoise(time[2], level)};
    // With the default scale and amplitude, noise of 0.75 gives 0.75 * 1 * 0.5 * 1.3333334, about
    // 0.5 units.
    n = Vec3::scale(n, positionScale) * positionAmplitude * fbmNorm;
    object().setLocalPosition(initialPosition + n);
}

}  // namespace dive

/*
 * Answers wave queries from the sampled field where it covers the point and from the model
 * elsewhere. New settings or a new time invalidate the field, whose samples belong to the old sea.
 * step() fills it again.
 */
#include "platform/ocean/sea_state.hpp"

#include <cmath>

namespace dive {

void SeaState::setSettings(const WaveSettings& settings) {
    if (settings == model_.settings()) return;
    model_ = WaveModel(settings);
    field_.invalidate();
}

void SeaState::configureField(int resolution, float spacing) {
    if (resolution == field_.resolution() && spacing == field_.spacing()) return;
    field_.configure(resolution, spacing);
}

void SeaState::setTime(double t) {
    if (t != time_) field_.invalidate();
    time_ = t;
}

void SeaState::step(double t, float centreX, float centreZ) {
    time_ = t;
    field_.build(model_, t, centreX, centreZ);
}

WaveSample SeaState::nearest(double x, double z) const {
    // NaN and infinity have no lattice node, so they skip the index conversion.
    if (!std::isfinite(x) || !std::isfinite(z)) return model_.sample(x, z, time_);
    const int64_t ix = field_.nodeIndex(x), iz = field_.nodeIndex(z);
    if (const WaveSample* n = field_.node(ix, iz)) return *n;
    return model_.sample(field_.nodePosition(ix), field_.nodePosition(iz), time_);
}

WaveSample SeaState::smooth(double x, double z) const {
    WaveSample s;
    if (field_.bilinear(x, z, s)) return s;
    return model_.sample(x, z, time_);
}

float SeaState::smoothDisplacedHeight(double x, double z) const {
    // Same fixed-point undoing of the sideways motion as the model's, on the cheap lookups.
    double rx = x, rz = z;
    // Six rounds, with no convergence test: for x = 10, a dispX of 2 at the guess makes the next
    // rx 8.
    for (int i = 0; i < 6; ++i) {
        const WaveSample s = smooth(rx, rz);
        rx = x - s.dispX;
        rz = z - s.dispZ;
    }
    return smooth(rx, rz).height;
}

}  // namespace dive

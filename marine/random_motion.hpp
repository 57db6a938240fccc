#pragma once
// A wobble driven by noise: each frame the object sits at its resting place (relative to its parent) plus a
// smooth noise offset per axis. Noise lies between about 0 and 1, so the object wanders on the positive side of
// its resting place, up to about positionScale * positionAmplitude * fbmNorm along each axis.
//
// Scene fields: "positionFrequency", "positionAmplitude", "positionScale", "positionFractalLevel".
#include <array>

#include "platform/scene/component.hpp"

namespace dive {

class RandomMotion : public Component {
public:
    static constexpr float fbmNorm = 1.3333334f;

    float positionFrequency = 0.2f;  // noise clock speed, per second
    float positionAmplitude = 0.5f;  // size of the wobble, units
    Vec3 positionScale{1, 1, 1};     // per-axis scale of the wobble
    int positionFractalLevel = 3;    // the noise's second coordinate
    Vec3 initialPosition;            // resting position in the parent's space, taken when enabled
    std::array<float, 6> time{};     // noise clocks; only the first three run

    // Draws the noise clocks afresh, each in [-10000, 0], so that alike objects do not move in step.
    void RecalculateTime();

    void visit(Fields& f) override;
    void becameEnabled() override;
    void start() override;
    void update() override;
};

}  // namespace dive

#pragma once
// The sea at one moment: the wave model, the time the service last stepped to, and the field sampled then around
// the camera. Answers in metres before the ocean object's height and vertical scale are applied.
//
// "Nearest" answers are the value at the nearest lattice node (the stored one inside the field, the model's one at
// that node outside); "smooth" answers are bilinear inside the field and exact outside. Both are pure functions of
// the settings, the time and (x, z) apart from the bilinear rounding, so a fixed-step run sees the same sea.
#include "platform/ocean/height_field.hpp"
#include "platform/ocean/wave_model.hpp"

namespace dive {

class SeaState {
public:
    SeaState() : model_(WaveSettings{}) {}

    // Rebuilds the waves when the settings differ from the current ones; the field then waits for the next step.
    void setSettings(const WaveSettings& settings);
    const WaveModel& model() const { return model_; }
    void configureField(int resolution, float spacing);
    const HeightField& field() const { return field_; }

    // Moves the sea to time t without sampling a field (before the first step, or while paused).
    void setTime(double t);
    // Moves the sea to time t and samples the field around (centreX, centreZ).
    void step(double t, float centreX, float centreZ);
    double time() const { return time_; }

    WaveSample nearest(double x, double z) const;
    WaveSample smooth(double x, double z) const;
    WaveSample exact(double x, double z) const { return model_.sample(x, z, time_); }
    // Height of the moved surface over (x, z), found with smooth lookups.
    float smoothDisplacedHeight(double x, double z) const;

private:
    WaveModel model_;
    HeightField field_;
    double time_ = 0;
};

}  // namespace dive

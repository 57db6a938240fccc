#pragma once
// How a force given to a body is applied.
namespace dive {

enum class Push {
    // Newtons over the next step: dv = F / m * dt.
    Steady,
    // Mass ignored, over the next step: dv = a * dt.
    SteadyMassless,
    // At once: dv = J / m.
    Kick,
    // At once, mass ignored: dv = v.
    KickMassless,
};

}  // namespace dive

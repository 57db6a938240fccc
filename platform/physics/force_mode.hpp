#pragma once
// How a force given to a body is applied.
namespace dive {

enum class ForceMode {
    // Newtons over the next step: dv = F / m * dt.
    Force,
    // Mass ignored, over the next step: dv = a * dt.
    Acceleration,
    // At once: dv = J / m.
    Impulse,
    // At once, mass ignored: dv = v.
    AddVelocity,
};

}  // namespace dive

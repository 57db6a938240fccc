#pragma once
// The player's dive input of one physics step: the two on-screen sticks (which a gamepad's sticks also drive) with
// the keyboard on top, and the descend value the diver gets from it.
//
// Keys: W forward, A / D sideways (D wins), Up, Space or E up, Down, Shift or Q down (down wins), C held sinks
// slowly. There is no key for backward and the Left / Right arrows do nothing.
#include "platform/math/vec.hpp"

namespace dive {

struct DiveAxes {
    float h = 0.0f;            // side, right positive
    float v = 0.0f;            // forward
    float u = 0.0f;            // up (+) or down (-)
    bool descendKey = false;   // C held
};

// Reads the keys of the current frame over the sticks' directions (x right, y forward / up).
DiveAxes ReadDiveAxes(Vec2 leftStick, Vec2 rightStick);

// Forward input at half strength, backward at a twentieth; side input at half strength.
Vec2 ScaleMoveInput(float h, float v);

// What the diver sinks by, in units per second, by precedence: forced near the surface, then the down input,
// then the start of the dive, then the C key.
struct DescendInputs {
    bool descendKey = false;
    bool earlyDive = false;    // the jump has begun and the dive is younger than 5 s
    float u = 0.0f;
    bool nearSurface = false;  // the active camera is above -8
};
float DescendValue(const DescendInputs& in);

}  // namespace dive

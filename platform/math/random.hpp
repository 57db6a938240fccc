#pragma once
// The engine random generator: seedable, main thread only. Also usable as a private generator.
#include <cstdint>

#include "platform/math/quat.hpp"

namespace dive {

class Rng {
public:
    explicit Rng(uint64_t seedValue = 1) { seed(seedValue); }
    void seed(uint64_t seed);
    uint32_t next();
    // Uniform float in [a, b], both ends included.
    float range(float a, float b);
    // Uniform int in [a, b); gives a when b <= a.
    int range(int a, int b);
    float value() { return range(0.0f, 1.0f); }
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Vec2 insideUnitCircle();
    Quat rotation();

private:
    uint32_t s_[4];
};

// The process-wide engine generator.
namespace random {
void initState(uint64_t seed);
Rng& engine();
inline float range(float a, float b) { return engine().range(a, b); }
inline int range(int a, int b) { return engine().range(a, b); }
inline float value() { return engine().value(); }
inline Vec3 insideUnitSphere() { return engine().insideUnitSphere(); }
inline Vec3 onUnitSphere() { return engine().onUnitSphere(); }
inline Vec2 insideUnitCircle() { return engine().insideUnitCircle(); }
inline Quat rotation() { return engine().rotation(); }
}  // namespace random

}  // namespace dive

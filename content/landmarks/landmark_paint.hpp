#pragma once
// Vertex colours for things that have lain long on the seabed: a colour varied from place to place, patches of
// growth, rust running down in streaks. Pure functions of the position, so a mesh comes out the same each build.
#include <cmath>
#include <cstdint>

#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"

namespace dive::paint {

// A value in [0, 1) that changes from cell to cell of a grid `cell` metres wide.
inline float cellNoise(Vec3 p, float cell) {
    const auto i = static_cast<int32_t>(std::floor(p.x / cell)), j = static_cast<int32_t>(std::floor(p.y / cell)),
               k = static_cast<int32_t>(std::floor(p.z / cell));
    uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^ static_cast<uint32_t>(k) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

inline Color scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// The colour a little lighter or darker in patches, with olive-brown growth over about a fifth of it.
inline Color weathered(Color c, Vec3 p) {
    constexpr Color kGrowth{0.36f, 0.38f, 0.27f, 1.0f};
    const float shade = 0.82f + 0.3f * cellNoise(p, 1.3f);
    Color out = scaled(c, shade);
    const float growth = cellNoise(p + Vec3{17.0f, 3.0f, 5.0f}, 2.1f);
    if (growth > 0.78f) out = Color::lerp(out, kGrowth, 0.55f);
    return out;
}

// Vertical streaks of `streak` over `base` (rust under scuppers and seams), on about `amount` of the width.
inline Color streaked(Color base, Color streak, Vec3 p, float amount) {
    const float s = cellNoise({p.x + p.z, 0.0f, p.z * 0.5f}, 0.9f);
    return s < amount ? Color::lerp(base, streak, 0.35f + 0.5f * (s / amount)) : base;
}

}  // namespace dive::paint

#include "content/seabed/seabed_shapes.hpp"

#include <algorithm>
#include <cmath>

#include "content/seabed/heightfield.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {

float ease(float t) { return scalar::smoothStep(0.0f, 1.0f, t); }

// A patch of the noise plane of the site's own, away from the one the dunes use.
Vec2 noiseOffset(const SeabedParams& p) {
    return {53.0f * static_cast<float>(p.seed % 991) + 211.7f, 89.0f * static_cast<float>(p.seed % 983) - 97.3f};
}

// Along and across the shape's direction.
Vec2 alongAcross(const SeabedParams& p, float lx, float lz) {
    const float a = p.shapeDirection * kDeg2Rad;
    const Vec2 along{std::sin(a), std::cos(a)};
    return {lx * along.x + lz * along.y, -lx * along.y + lz * along.x};
}

float basin(const SeabedParams& p, float lx, float lz, float y) {
    // Sand has filled the hollows of the floor; the rim keeps the dunes' roughness and climbs to the square's
    // edge (or 20 units at least), then stays up on the far ground.
    const float r = std::sqrt(lx * lx + lz * lz);
    const float settled = p.depth + (y - p.depth) * 0.25f;
    const float width = std::max(20.0f, p.size * 0.5f - p.basinRadius);
    const float t = ease((r - p.basinRadius) / width);
    return settled + (y - settled) * t + p.basinRim * t;
}

float lavaField(const SeabedParams& p, float lx, float lz, float y) {
    const Vec2 o = noiseOffset(p);
    const Vec2 uv = alongAcross(p, lx, lz);
    const float spacing = std::max(4.0f, p.ridgeSpacing);
    // The flows wander sideways as they go, so the crests are long but never straight.
    const float wander = (perlinNoise(o.x + uv.x * 0.6f / spacing, o.y) - 0.5f) * spacing * 1.6f;
    const float across = (uv.y + wander) / spacing, along = uv.x * 0.18f / spacing;
    // A crest where the noise crosses its middle (the noise strays little from it, hence the narrow band),
    // eased so the flanks are steep, the tops rounded and the troughs between the flows wide and flat.
    const float n = perlinNoise(o.x + along, o.y + 17.0f + across);
    const float crest = std::sqrt(ease(1.0f - std::fabs(n - 0.5f) / 0.12f));
    // Blocks and pressure ridges broken off the flows' tops.
    const float blocks = perlinNoise(o.x - 40.0f + lx * 0.22f, o.y + lz * 0.22f) - 0.5f;
    return y + p.ridgeHeight * (crest - 0.2f) + blocks * p.roughness * 1.5f * (0.4f + crest);
}

float dropOff(const SeabedParams& p, float lx, float lz, float y) {
    const Vec2 o = noiseOffset(p);
    const Vec2 uv = alongAcross(p, lx, lz);
    // The edge runs ragged, in buttresses and gullies; the wall is steep (about 75 degrees on average) with a
    // narrow ledge a quarter of the way down.
    const float ragged = (perlinNoise(o.x + uv.y * 0.05f, o.y - 60.0f) - 0.5f) * 14.0f +
                         (perlinNoise(o.x + uv.y * 0.2f, o.y - 90.0f) - 0.5f) * 5.0f;
    const float s = uv.x - p.dropDistance - ragged;
    const float wall = std::max(6.0f, std::fabs(p.dropDepth) * 0.25f);
    const float ledge = wall * 0.3f;
    const float fall = 0.25f * ease(s / ledge) + 0.75f * ease((s - ledge * 1.6f) / wall);
    // The reef top dips a little toward its rim, where the coral grows thickest.
    const float lip = 0.06f * p.dropDepth * ease((s + 25.0f) / 25.0f);
    return y - lip - p.dropDepth * fall;
}

float flat(const SeabedParams& p, float lx, float lz, float y) {
    const float r = std::sqrt(lx * lx + lz * lz);
    const float t = ease((r - p.flatRadius) / (p.flatRadius * 0.3f + 20.0f));
    // Only a whisper of the bumps stays on the level ground.
    const float level = p.depth + (y - p.depth) * 0.04f;
    return level + (y - level) * t;
}

}  // namespace

float shapeSeabed(const SeabedParams& p, float lx, float lz, float y) {
    switch (p.shape) {
        case SeabedShape::Dunes: return y;
        case SeabedShape::Basin: return basin(p, lx, lz, y);
        case SeabedShape::LavaField: return lavaField(p, lx, lz, y);
        case SeabedShape::DropOff: return dropOff(p, lx, lz, y);
        case SeabedShape::Flat: return flat(p, lx, lz, y);
    }
    return y;
}

}  // namespace dive

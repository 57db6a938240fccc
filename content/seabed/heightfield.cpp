/*
 * Turns site parameters into a grid of heights and answers height and normal queries on it.
 * generateSeabed samples seabedHeight once per grid node, using points relative to the centre.
 * Queries take world coordinates, which heightAt shifts by the origin into grid units before
 * blending four samples; normalAt is built on four heightAt calls.
 */
#include "content/seabed/heightfield.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.hpp"
#include "platform/math/noise.hpp"

namespace dive {

float Heightfield::at(int ix, int iz) const {
    ix = std::clamp(ix, 0, resolution - 1);
    iz = std::clamp(iz, 0, resolution - 1);
    return heights[static_cast<size_t>(iz) * static_cast<size_t>(resolution) + static_cast<size_t>(ix)];
}

float Heightfield::heightAt(float x, float z) const {
    if (resolution < 2) return origin.y;
    float fx = (x - origin.x + size * 0.5f) / cell();
    float fz = (z - origin.z + size * 0.5f) / cell();
    fx = scalar::clamp(fx, 0.0f, static_cast<float>(resolution - 1));
    fz = scalar::clamp(fz, 0.0f, static_cast<float>(resolution - 1));
    // On the far edge fx equals resolution - 1, so the index stops one short and tx becomes 1:
    // with 161 samples, 160 gives ix 159 and the last sample.
    int ix = std::min(static_cast<int>(fx), resolution - 2), iz = std::min(static_cast<int>(fz), resolution - 2);
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    float h0 = at(ix, iz) + (at(ix + 1, iz) - at(ix, iz)) * tx;
    float h1 = at(ix, iz + 1) + (at(ix + 1, iz + 1) - at(ix, iz + 1)) * tx;
    return origin.y + h0 + (h1 - h0) * tz;
}

Vec3 Heightfield::normalAt(float x, float z) const {
    float e = cell();
    float dx = heightAt(x + e, z) - heightAt(x - e, z);
    float dz = heightAt(x, z + e) - heightAt(x, z - e);
    // The differences span two cells, so the vertical part is 2e rather than 1.
    return Vec3(-dx, 2.0f * e, -dz).normalized();
}

float Heightfield::minHeight() const {
    return origin.y + (heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end()));
}
float Heightfield::maxHeight() const {
    return origin.y + (heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end()));
}

float seabedHeight(const SeabedParams& p, float lx, float lz) {
    // Each site gets its own patch of the noise plane.
    const float ox = 137.0f * static_cast<float>(p.seed % 1000) + 0.31f, oz = 71.0f * static_cast<float>(p.seed % 997) + 0.17f;
    const float angle = static_cast<float>(p.seed % 360) * kDeg2Rad;
    const Vec2 shelfDir{std::cos(angle), std::sin(angle)};
    // Broad dunes, sharper ridges, then small bumps.
    float dunes = perlinNoise(ox + lx * 0.012f, oz + lz * 0.012f) - 0.5f;
    // Folding the noise about 0.5 puts a crest of 1 there, falling to 0 at either extreme.
    float ridge = 1.0f - std::fabs(perlinNoise(ox + 40.0f + lx * 0.03f, oz + lz * 0.03f) * 2.0f - 1.0f);
    float bumps = perlinNoise(ox + lx * 0.15f, oz - 30.0f + lz * 0.15f) - 0.5f;
    float y = p.depth + dunes * p.hills * 1.6f + (ridge - 0.6f) * p.hills * 0.6f + bumps * p.roughness;
    // Half the rise is added or taken at half the size from the centre: plus or minus 5 at 200
    // units by default.
    y += Vec2::dot({lx, lz}, shelfDir) / (p.size * 0.5f) * p.shelfRise * 0.5f;
    y = shapeSeabed(p, lx, lz, y);
    // A smooth sandy clearing under the boat, where the diver lands.
    float r = std::sqrt(lx * lx + lz * lz);
    float flat = scalar::smoothStep(1.0f, 0.0f, (r - p.clearingRadius * 0.5f) / p.clearingRadius);
    // Blended last, so the clearing overrides the shape too; with radius 18 the blend runs from 9
    // to 27 units out.
    return y + (p.depth + p.clearingRise - y) * flat;
}

Heightfield generateSeabed(const SeabedParams& p, Vec3 centre) {
    Heightfield h;
    h.resolution = std::max(2, p.resolution);
    h.size = p.size;
    // The heights already include p.depth, and centre.y is ignored.
    h.origin = {centre.x, 0.0f, centre.z};
    h.heights.resize(static_cast<size_t>(h.resolution) * static_cast<size_t>(h.resolution));
    for (int iz = 0; iz < h.resolution; ++iz) {
        for (int ix = 0; ix < h.resolution; ++ix) {
            float lx = -p.size * 0.5f + static_cast<float>(ix) * h.cell();
            float lz = -p.size * 0.5f + static_cast<float>(iz) * h.cell();
            h.heights[static_cast<size_t>(iz) * static_cast<size_t>(h.resolution) + static_cast<size_t>(ix)] =
                seabedHeight(p, lx, lz);
        }
    }
    return h;
}

}  // namespace dive

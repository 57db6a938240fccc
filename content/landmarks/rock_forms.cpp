/*
 * Sweeps a rough rock tube along a path and adds it to a mesh builder. The path is first resampled
 * into evenly spaced rings, then each ring's points are pushed in or out by noise, then
 * neighbouring rings are joined by triangles and each end is closed by a cone. Each triangle
 * passes through one face step, which settles its outward normal before colouring it, since the
 * colour depends on which way the face looks.
 */
#include "content/landmarks/rock_forms.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math/noise.hpp"
#include "platform/math/scalar.hpp"

namespace dive {

namespace {

// Noise on the tube's surface, seamless round each ring: the ring's angle goes in as a point on a circle.
float surfaceNoise(float seed, float angle, float along, float scale) {
    const float cx = std::cos(angle) * scale, cy = std::sin(angle) * scale;
    return 0.5f * (perlinNoise(seed + cx + along, cy - along * 0.7f) + perlinNoise(seed - cy + along * 0.6f, cx + 13.0f));
}

Color faceColor(const RockSkin& skin, Vec3 centre, Vec3 normal, float seed) {
    // Hollows darker, faces turned down darker still (nothing lights them), crust in patches that prefer the
    // faces turned up and outward.
    const float hollow = perlinNoise(seed + centre.x * 0.35f, centre.y * 0.35f + centre.z * 0.2f);
    // A hollow of 0 still keeps 0.35 of the rock colour, and from about 0.72 up the face is plain
    // rock.
    Color c = Color::lerp(skin.dark, skin.rock, scalar::clamp01(0.35f + hollow * 0.9f));
    const float shade = 0.75f + 0.25f * scalar::clamp01(normal.y + 0.6f);
    c = {c.r * shade, c.g * shade, c.b * shade, 1.0f};
    if (!skin.crust.empty() && skin.crustShare > 0.0f) {
        const float patch = perlinNoise(seed + 7.0f + centre.x * 0.22f + centre.y * 0.1f, centre.z * 0.22f - centre.y * 0.13f) +
                            0.12f * std::max(0.0f, normal.y);
        // A crustShare of 1 puts the bar at 0.30 and 0.5 puts it at 0.575; a face looking up gets
        // a head start of up to 0.12.
        if (patch > 0.85f - 0.55f * skin.crustShare) {
            const float pick = perlinNoise(seed - 5.0f + centre.x * 0.08f, centre.z * 0.08f + centre.y * 0.05f);
            // The stretch lets pick reach both ends of the list: 0.5 with three colours gives 1.5,
            // so index 1, while 0.9 clamps to 1, gives 3 and is held to the last index, 2.
            const auto i = std::min(skin.crust.size() - 1,
                                    static_cast<size_t>(scalar::clamp01(pick * 1.6f - 0.3f) * static_cast<float>(skin.crust.size())));
            const Color k = skin.crust[i];
            const float speck = 0.85f + 0.3f * perlinNoise(centre.x * 1.3f, centre.z * 1.3f + centre.y);
            c = {k.r * speck, k.g * speck, k.b * speck, 1.0f};
        }
    }
    return c;
}

}  // namespace

void addRockTube(LowPolyBuilder& b, std::span<const Vec3> path, std::span<const float> radii, int sides,
                 float ringSpacing, float roughness, float seed, const RockSkin& skin) {
    const size_t n = path.size();
    if (n < 2 || radii.size() < n || sides < 3) return;
    // Resample the path evenly, so rings are about ringSpacing apart whatever points it was given with.
    std::vector<float> length(n, 0.0f);
    for (size_t i = 1; i < n; ++i) length[i] = length[i - 1] + Vec3::distance(path[i], path[i - 1]);
    const float total = length.back();
    // A path 10 long with a spacing of 3 gets ceil(3.33) + 1 = 5 rings, 2.5 apart. At least two
    // are kept, as the directions below need a neighbour.
    const int rings = std::max(2, static_cast<int>(std::ceil(total / std::max(0.05f, ringSpacing))) + 1);
    std::vector<Vec3> centre(static_cast<size_t>(rings));
    std::vector<float> radius(static_cast<size_t>(rings));
    size_t seg = 0;
    for (int k = 0; k < rings; ++k) {
        const float at = total * static_cast<float>(k) / static_cast<float>(rings - 1);
        while (seg + 2 < n && length[seg + 1] < at) ++seg;
        const float span = length[seg + 1] - length[seg];
        // Repeated path points make a segment of no length; taking its start avoids a division by
        // zero.
        const float t = span > 0.0f ? scalar::clamp01((at - length[seg]) / span) : 0.0f;
        centre[static_cast<size_t>(k)] = Vec3::lerp(path[seg], path[seg + 1], t);
        radius[static_cast<size_t>(k)] = scalar::lerp(radii[seg], radii[seg + 1], t);
    }
    // The rings' points, on one frame carried along the path so the tube does not twist.
    std::vector<Vec3> ring(static_cast<size_t>(rings * sides));
    Vec3 u, w;
    perpendicularBasis((centre[1] - centre[0]).normalized(), u, w);
    for (int k = 0; k < rings; ++k) {
        const auto K = static_cast<size_t>(k);
        Vec3 dir = k + 1 < rings ? centre[K + 1] - centre[K] : centre[K] - centre[K - 1];
        if (k > 0 && k + 1 < rings) dir = (centre[K + 1] - centre[K - 1]);
        dir = dir.normalized();
        // The last ring's u is flattened onto this ring's plane, which carries the frame on
        // without spin. If u ran almost along dir, nothing usable is left and a fresh basis is
        // taken.
        u = Vec3::projectOnPlane(u, dir).normalized();
        if (u.sqrLength() < 0.5f) perpendicularBasis(dir, u, w);
        w = Vec3::cross(dir, u).normalized();
        const float along = total > 0.0f ? static_cast<float>(k) / static_cast<float>(rings - 1) * total : 0.0f;
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const float bump = (surfaceNoise(seed, a, along * 0.12f, 1.1f) - 0.5f) * 2.0f +
                               (surfaceNoise(seed + 31.0f, a, along * 0.45f, 3.0f) - 0.5f) * 0.8f;
            // The floor of 0.2 keeps a deep bump from turning the ring inside out: roughness 1
            // with bump -1.2 would give -0.2.
            const float r = radius[K] * std::max(0.2f, 1.0f + roughness * bump);
            ring[K * static_cast<size_t>(sides) + static_cast<size_t>(s)] = centre[K] + (u * std::cos(a) + w * std::sin(a)) * r;
        }
    }
    // Each triangle gets three vertices of its own, since shared ones could not hold a separate
    // flat normal and colour per face.
    auto face = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 outward) {
        Vec3 normal = Vec3::cross(p1 - p0, p2 - p0).normalized();
        if (Vec3::dot(normal, outward) < 0.0f) normal = normal * -1.0f;
        const Color c = faceColor(skin, (p0 + p1 + p2) * (1.0f / 3.0f), normal, seed);
        b.triangle(b.vertex(p0, normal, c), b.vertex(p1, normal, c), b.vertex(p2, normal, c), normal);
    };
    auto at = [&](int k, int s) { return ring[static_cast<size_t>(k * sides + (s + sides) % sides)]; };
    for (int k = 0; k + 1 < rings; ++k) {
        for (int s = 0; s < sides; ++s) {
            const Vec3 a = at(k, s), bb = at(k, s + 1), c = at(k + 1, s + 1), d = at(k + 1, s);
            const Vec3 mid = (centre[static_cast<size_t>(k)] + centre[static_cast<size_t>(k + 1)]) * 0.5f;
            const Vec3 out = (a + bb + c + d) * 0.25f - mid;
            face(a, bb, c, out);
            face(a, c, d, out);
        }
    }
    // Ends: a low cone over each end ring.
    for (int end = 0; end < 2; ++end) {
        const int k = end == 0 ? 0 : rings - 1;
        const Vec3 c = centre[static_cast<size_t>(k)];
        const Vec3 axis = (end == 0 ? centre[0] - centre[1] : centre[static_cast<size_t>(k)] - centre[static_cast<size_t>(k - 1)]).normalized();
        const Vec3 tip = c + axis * radius[static_cast<size_t>(k)] * 0.45f;
        for (int s = 0; s < sides; ++s) face(at(k, s), at(k, s + 1), tip, axis + (at(k, s) - c).normalized() * 0.3f);
    }
}

}  // namespace dive

#include "platform/ocean/surface_grid.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

namespace {

// Metres of sea per texture repeat.
constexpr float kUvTile = 10.0f;
// Foam starts where the surface is squeezed to this share of its resting area and is full at the second.
constexpr float kFoamFrom = 0.7f;
constexpr float kFoamFull = 0.3f;

// Sum of `count` cells growing by `ratio`, the first being spacing * ratio.
double grownLength(double spacing, double ratio, int count) {
    if (ratio <= 1.0) return spacing * count;
    return spacing * ratio * (std::pow(ratio, count) - 1.0) / (ratio - 1.0);
}

}  // namespace

void SurfaceGrid::configure(const SurfaceGridSettings& settings) {
    settings_ = settings;
    const int half = std::max(1, settings.cellsPerSide / 2);
    spacing_ = std::max(0.01f, settings.innerSpacing);
    const int core = std::clamp(settings.innerCells / 2, 0, half);
    const int grown = half - core;
    const double s = spacing_;
    const double rest = static_cast<double>(settings.halfExtent) - core * s;

    // Growth ratio of the outer cells, so that they end at the requested extent.
    double ratio = 1.0;
    if (grown > 0 && rest > grown * s) {
        double lo = 1.0, hi = 2.0;
        while (grownLength(s, hi, grown) < rest && hi < 1e3) hi *= 2.0;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (grownLength(s, mid, grown) < rest ? lo : hi) = mid;
        }
        ratio = 0.5 * (lo + hi);
    }

    std::vector<float> positive(static_cast<size_t>(half) + 1, 0.0f);
    double at = 0.0, cell = s;
    for (int i = 1; i <= half; ++i) {
        if (i > core) cell *= ratio;
        at += (i > core) ? cell : s;
        positive[static_cast<size_t>(i)] = static_cast<float>(at);
    }

    offsets_.clear();
    for (int i = half; i > 0; --i) offsets_.push_back(-positive[static_cast<size_t>(i)]);
    offsets_.insert(offsets_.end(), positive.begin(), positive.end());

    const size_t n = offsets_.size();
    cells_.assign(n, spacing_);
    for (size_t i = 0; i < n; ++i) {
        const float before = i > 0 ? offsets_[i] - offsets_[i - 1] : 0.0f;
        const float after = i + 1 < n ? offsets_[i + 1] - offsets_[i] : 0.0f;
        cells_[i] = std::max(before, after);
    }

    triangles_.clear();
    triangles_.reserve((n - 1) * (n - 1) * 6);
    const auto side = static_cast<uint32_t>(n);
    for (uint32_t r = 0; r + 1 < side; ++r) {
        for (uint32_t c = 0; c + 1 < side; ++c) {
            const uint32_t a = r * side + c, b = a + side, right = a + 1, d = b + 1;
            // Clockwise seen from above, so the front faces the sky.
            triangles_.insert(triangles_.end(), {a, b, right, right, b, d});
        }
    }
}

Vec2 SurfaceGrid::centreFor(const SurfaceGridSettings& settings, float x, float z) {
    const double spacing = std::max(0.01f, settings.innerSpacing);
    auto snap = [spacing](float v) {
        if (!std::isfinite(v)) return 0.0f;
        return static_cast<float>(std::round(static_cast<double>(v) / spacing) * spacing);
    };
    return Vec2(snap(x), snap(z));
}

void SurfaceGrid::fill(const SeaField& field, Vec2 centre, float baseY, float verticalScale, SurfaceFrame& out) {
    const size_t n = offsets_.size();
    out.positions.resize(n * n);
    out.normals.resize(n * n);
    out.colors.resize(n * n);
    // Which level of the field each row and column reads: the full one while a cell spans at most two samples,
    // then one level coarser each time the cell doubles, blended between the two nearest.
    const float fieldStep = field.spacing();
    const int top = field.levelCount() - 1;
    auto lod = [&](float cell) { return std::clamp(std::log2(std::max(cell / fieldStep, 1.0f)) - 1.0f, 0.0f, static_cast<float>(top)); };
    // Where every row and every column falls on each level, worked out once: the vertices then only blend.
    const size_t levels = static_cast<size_t>(top) + 1;
    spots_.resize(2 * n * levels);
    lods_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        lods_[i] = lod(cells_[i]);
        for (size_t l = 0; l < levels; ++l) {
            spots_[l * n + i] = field.axisSpot(static_cast<int>(l), static_cast<double>(centre.x) + offsets_[i]);
            spots_[(levels + l) * n + i] = field.axisSpot(static_cast<int>(l), static_cast<double>(centre.y) + offsets_[i]);
        }
    }
    for (size_t r = 0; r < n; ++r) {
        const float z = centre.y + offsets_[r];
        for (size_t c = 0; c < n; ++c) {
            const float x = centre.x + offsets_[c];
            const float level = std::max(lods_[r], lods_[c]);
            const int l0 = static_cast<int>(level);
            const float blend = level - static_cast<float>(l0);
            const size_t a = static_cast<size_t>(l0);
            Vec3 normal;
            SeaNode s = field.sampleAt(l0, spots_[a * n + c], spots_[(levels + a) * n + r], &normal);
            if (blend > 0.0f && l0 < top) {
                Vec3 n1;
                const SeaNode s1 = field.sampleAt(l0 + 1, spots_[(a + 1) * n + c], spots_[(levels + a + 1) * n + r], &n1);
                s = SeaNode{s.height + (s1.height - s.height) * blend, s.dispX + (s1.dispX - s.dispX) * blend,
                            s.dispZ + (s1.dispZ - s.dispZ) * blend, s.fold + (s1.fold - s.fold) * blend};
                normal = normal + (n1 - normal) * blend;
            }
            const size_t i = r * n + c;
            out.positions[i] = Vec3(x + s.dispX, baseY + verticalScale * s.height, z + s.dispZ);
            // Heights scaled by the object stretch the normal's slope the same way.
            Vec3 nrm{normal.x * verticalScale, normal.y, normal.z * verticalScale};
            const float len = nrm.length();
            out.normals[i] = len > 1e-6f ? nrm / len : Vec3::up();
            // Foam where the surface bunches up, fading with the level.
            const float foam = scalar::clamp01((kFoamFrom - s.fold) / (kFoamFrom - kFoamFull)) *
                               (1.0f - scalar::clamp01(level * 0.5f));
            out.colors[i] = Color(foam, 0.0f, 0.0f, 1.0f);
        }
    }
    const float reach = field.maxDisplacement();
    const float half = halfExtent() + reach;
    const float y0 = baseY + verticalScale * field.minHeight(), y1 = baseY + verticalScale * field.maxHeight();
    out.boundsMin = Vec3(centre.x - half, std::min(y0, y1), centre.y - half);
    out.boundsMax = Vec3(centre.x + half, std::max(y0, y1), centre.y + half);
    fillUv(centre, out);
}

void SurfaceGrid::fillFlat(Vec2 centre, float y, SurfaceFrame& out) const {
    const size_t n = offsets_.size();
    out.positions.resize(n * n);
    out.normals.assign(n * n, Vec3::up());
    out.colors.assign(n * n, Color(0.0f, 0.0f, 0.0f, 1.0f));
    out.boundsMin = Vec3(centre.x - halfExtent(), y, centre.y - halfExtent());
    out.boundsMax = Vec3(centre.x + halfExtent(), y, centre.y + halfExtent());
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            out.positions[r * n + c] = Vec3(centre.x + offsets_[c], y, centre.y + offsets_[r]);
    fillUv(centre, out);
}

void SurfaceGrid::fillUv(Vec2 centre, SurfaceFrame& out) const {
    // From the rest places, so the texture stays put on the sea rather than riding with the camera.
    const size_t n = offsets_.size();
    out.uv.resize(n * n);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            out.uv[r * n + c] = Vec2(centre.x + offsets_[c], centre.y + offsets_[r]) / kUvTile;
}

void SurfaceFrame::toObjectSpace(const Mat4& toWorld) {
    bool identity = true;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) identity = identity && toWorld.m[c][r] == (c == r ? 1.0f : 0.0f);
    if (identity) return;  // the usual case: an ocean object at the origin, unscaled
    const Mat4 toLocal = toWorld.inverse();
    const Vec3 c0{toWorld.m[0][0], toWorld.m[0][1], toWorld.m[0][2]};
    const Vec3 c1{toWorld.m[1][0], toWorld.m[1][1], toWorld.m[1][2]};
    const Vec3 c2{toWorld.m[2][0], toWorld.m[2][1], toWorld.m[2][2]};
    for (size_t i = 0; i < positions.size(); ++i) {
        positions[i] = toLocal.transformPoint(positions[i]);
        const Vec3 w = normals[i];
        const Vec3 l = Vec3(Vec3::dot(c0, w), Vec3::dot(c1, w), Vec3::dot(c2, w)).normalized();
        normals[i] = l == Vec3{} ? Vec3::up() : l;
    }
    // The eight corners of the world box, carried over; their box holds every carried position.
    Vec3 lo, hi;
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner{(k & 1) ? boundsMax.x : boundsMin.x, (k & 2) ? boundsMax.y : boundsMin.y,
                          (k & 4) ? boundsMax.z : boundsMin.z};
        const Vec3 p = toLocal.transformPoint(corner);
        lo = k == 0 ? p : Vec3::min(lo, p);
        hi = k == 0 ? p : Vec3::max(hi, p);
    }
    boundsMin = lo;
    boundsMax = hi;
}

}  // namespace dive

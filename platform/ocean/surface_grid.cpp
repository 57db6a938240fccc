#include "platform/ocean/surface_grid.hpp"

#include <algorithm>
#include <cmath>

namespace dive {

namespace {

// Metres of sea per texture repeat.
constexpr float kUvTile = 10.0f;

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

Vec2 SurfaceGrid::centreFor(float x, float z) const {
    auto snap = [this](float v) {
        if (!std::isfinite(v)) return 0.0f;
        return static_cast<float>(std::round(static_cast<double>(v) / spacing_) * spacing_);
    };
    return Vec2(snap(x), snap(z));
}

void SurfaceGrid::fill(const WaveModel& model, double t, Vec2 centre, float baseY, float verticalScale,
                       SurfaceFrame& out) {
    const size_t n = offsets_.size();
    xs_.resize(n);
    zs_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        xs_[i] = static_cast<double>(centre.x) + offsets_[i];
        zs_[i] = static_cast<double>(centre.y) + offsets_[i];
    }
    LatticeRequest rq;
    rq.xs = xs_;
    rq.zs = zs_;
    rq.time = t;
    rq.withSlopes = true;
    rq.xCells = cells_;
    rq.zCells = cells_;
    evaluateLattice(model, rq, lattice_);

    out.positions.resize(n * n);
    out.normals.resize(n * n);
    for (size_t r = 0; r < n; ++r) {
        for (size_t c = 0; c < n; ++c) {
            const size_t i = r * n + c;
            const WaveSample& s = lattice_.samples[i];
            out.positions[i] = Vec3(static_cast<float>(xs_[c]) + s.dispX, baseY + verticalScale * s.height,
                                    static_cast<float>(zs_[r]) + s.dispZ);
            out.normals[i] = lattice_.slopes[i].normal(verticalScale);
        }
    }
    fillUv(centre, out);
}

void SurfaceGrid::fillFlat(Vec2 centre, float y, SurfaceFrame& out) const {
    const size_t n = offsets_.size();
    out.positions.resize(n * n);
    out.normals.assign(n * n, Vec3::up());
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

}  // namespace dive

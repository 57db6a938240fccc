#include "platform/ocean/sea_field.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dive {

namespace {

// A lattice coordinate wrapped into the patch: whole index and fraction. Any finite value works, however far;
// a non-finite one reads node 0 rather than an index nobody can vouch for.
struct Wrapped {
    int i = 0;
    float frac = 0;
};
Wrapped wrap(double f, int n) {
    if (!std::isfinite(f)) return {};
    const double period = n;
    double r = f - std::floor(f / period) * period;
    double whole = std::floor(r);
    Wrapped w;
    w.frac = static_cast<float>(r - whole);
    w.i = static_cast<int>(whole) & (n - 1);
    return w;
}

SeaNode lerp(const SeaNode& a, const SeaNode& b, float t) {
    return {a.height + (b.height - a.height) * t, a.dispX + (b.dispX - a.dispX) * t,
            a.dispZ + (b.dispZ - a.dispZ) * t, a.fold + (b.fold - a.fold) * t};
}

// One row of a coarser level: each sample the mean of the 2 x 2 below it, in two fine rows. Field by field over
// the sample's floats, so the compiler can treat a sample as one short vector.
void averageRow(int count, const SeaNode* __restrict top, const SeaNode* __restrict bottom, SeaNode* __restrict out) {
    for (int i = 0; i < count; ++i) {
        const SeaNode &p = top[2 * i], &q = top[2 * i + 1], &r = bottom[2 * i], &s = bottom[2 * i + 1];
        out[i].height = 0.25f * (p.height + q.height + r.height + s.height);
        out[i].dispX = 0.25f * (p.dispX + q.dispX + r.dispX + s.dispX);
        out[i].dispZ = 0.25f * (p.dispZ + q.dispZ + r.dispZ + s.dispZ);
        out[i].fold = 0.25f * (p.fold + q.fold + r.fold + s.fold);
    }
}

void averageRow(int count, const Vec3* __restrict top, const Vec3* __restrict bottom, Vec3* __restrict out) {
    for (int i = 0; i < count; ++i) out[i] = (top[2 * i] + top[2 * i + 1] + bottom[2 * i] + bottom[2 * i + 1]) * 0.25f;
}

}  // namespace

void SeaField::resize(int n, float spacing) {
    n_ = std::max(2, n);
    spacing_ = spacing > 0.0f ? spacing : 1.0f;
    // Level 0, then each coarser level half as many samples per side down to a single one (the mean sea).
    levels_.clear();
    for (int size = n_; size >= 1; size /= 2) {
        Level& l = levels_.emplace_back();
        l.n = size;
        l.nodes.assign(static_cast<size_t>(size) * size, SeaNode{});
        l.normals.assign(static_cast<size_t>(size) * size, Vec3::up());
    }
    finish();
}

SeaNode SeaField::nearest(double x, double z) const {
    const Wrapped wx = wrap(x / spacing_ + 0.5, n_), wz = wrap(z / spacing_ + 0.5, n_);
    return levels_[0].nodes[static_cast<size_t>(wz.i) * n_ + wx.i];
}

SeaNode SeaField::smooth(double x, double z) const { return sampleLevel(0, x, z); }

SeaField::AxisSpot SeaField::axisSpot(int level, double v) const {
    const Level& l = levels_[static_cast<size_t>(std::clamp(level, 0, levelCount() - 1))];
    // Level-l node i stands for level-0 nodes i * 2^l to (i + 1) * 2^l - 1 and sits in their middle.
    const double scale = static_cast<double>(l.n) / n_;
    const Wrapped w = wrap((v / spacing_ + 0.5) * scale - 0.5, l.n);
    return {w.i, (w.i + 1) & (l.n - 1), w.frac};
}

SeaNode SeaField::sampleAt(int level, AxisSpot x, AxisSpot z, Vec3* normal) const {
    const Level& l = levels_[static_cast<size_t>(std::clamp(level, 0, levelCount() - 1))];
    const size_t n = static_cast<size_t>(l.n);
    const size_t r0 = static_cast<size_t>(z.i0) * n, r1 = static_cast<size_t>(z.i1) * n;
    const size_t c0 = static_cast<size_t>(x.i0), c1 = static_cast<size_t>(x.i1);
    const SeaNode top = lerp(l.nodes[r0 + c0], l.nodes[r0 + c1], x.frac);
    const SeaNode bottom = lerp(l.nodes[r1 + c0], l.nodes[r1 + c1], x.frac);
    if (normal) {
        const Vec3 a = l.normals[r0 + c0] + (l.normals[r0 + c1] - l.normals[r0 + c0]) * x.frac;
        const Vec3 b = l.normals[r1 + c0] + (l.normals[r1 + c1] - l.normals[r1 + c0]) * x.frac;
        *normal = a + (b - a) * z.frac;
    }
    return lerp(top, bottom, z.frac);
}

SeaNode SeaField::sampleLevel(int level, double x, double z, Vec3* normal) const {
    return sampleAt(level, axisSpot(level, x), axisSpot(level, z), normal);
}

Vec2 SeaField::restPlaceUnder(double x, double z) const {
    // The moved point of rest place r is r + d(r); solve r + d(r) = (x, z). Plain steps r <- (x, z) - d(r) shrink
    // the miss only by the slope of d, which nears 1 under sharp crests; Newton's steps use that slope (exact for
    // the bilinear surface within a cell) and land in two or three. Where the surface has folded over the slope
    // is no guide: fall back to the plain step.
    const int n = n_, mask = n - 1;
    const auto& nodes = levels_[0].nodes;
    double rx = x, rz = z;
    for (int iter = 0; iter < 8; ++iter) {
        const Wrapped wx = wrap(rx / spacing_, n), wz = wrap(rz / spacing_, n);
        const size_t r0 = static_cast<size_t>(wz.i) * n, r1 = static_cast<size_t>((wz.i + 1) & mask) * n;
        const size_t c0 = static_cast<size_t>(wx.i), c1 = static_cast<size_t>((wx.i + 1) & mask);
        const SeaNode &a = nodes[r0 + c0], &b = nodes[r0 + c1], &c = nodes[r1 + c0], &d = nodes[r1 + c1];
        const float u = wx.frac, v = wz.frac;
        const float dx = (a.dispX * (1 - u) + b.dispX * u) * (1 - v) + (c.dispX * (1 - u) + d.dispX * u) * v;
        const float dz = (a.dispZ * (1 - u) + b.dispZ * u) * (1 - v) + (c.dispZ * (1 - u) + d.dispZ * u) * v;
        const double fx = rx + dx - x, fz = rz + dz - z;
        if (!(std::fabs(fx) + std::fabs(fz) > 1e-5)) break;
        const float inv = 1.0f / spacing_;
        const double jxx = 1.0 + ((b.dispX - a.dispX) * (1 - v) + (d.dispX - c.dispX) * v) * inv;
        const double jxz = ((c.dispX - a.dispX) * (1 - u) + (d.dispX - b.dispX) * u) * inv;
        const double jzx = ((b.dispZ - a.dispZ) * (1 - v) + (d.dispZ - c.dispZ) * v) * inv;
        const double jzz = 1.0 + ((c.dispZ - a.dispZ) * (1 - u) + (d.dispZ - b.dispZ) * u) * inv;
        const double det = jxx * jzz - jxz * jzx;
        if (det > 0.05) {
            rx -= (jzz * fx - jxz * fz) / det;
            rz -= (jxx * fz - jzx * fx) / det;
        } else {
            rx -= fx;
            rz -= fz;
        }
    }
    return Vec2(static_cast<float>(rx), static_cast<float>(rz));
}

float SeaField::displacedHeight(double x, double z) const {
    const Vec2 r = restPlaceUnder(x, z);
    return smooth(r.x, r.y).height;
}

void SeaField::finish() {
    startRows();
    for (int pair = 0; pair < n_ / 2; ++pair) rowPairWritten(pair);
    finishRows();
}

void SeaField::startRows() {
    const size_t n = static_cast<size_t>(n_);
    rangeRows_.resize(3 * n);
    std::fill_n(rangeRows_.begin(), n, std::numeric_limits<float>::infinity());
    std::fill_n(rangeRows_.begin() + static_cast<std::ptrdiff_t>(n), n, -std::numeric_limits<float>::infinity());
    std::fill_n(rangeRows_.begin() + static_cast<std::ptrdiff_t>(2 * n), n, 0.0f);
}

void SeaField::rowPairWritten(int pair) {
    // The ranges column by column (straight passes the compiler runs several lanes at a time); the columns are
    // brought together at the end.
    const int n0 = n_;
    float* __restrict lo = rangeRows_.data();
    float* __restrict hi = lo + n0;
    float* __restrict disp = hi + n0;
    const Level& base = levels_[0];
    for (int row = 2 * pair; row < 2 * pair + 2; ++row) {
        const SeaNode* __restrict s = &base.nodes[static_cast<size_t>(row) * n0];
        for (int col = 0; col < n0; ++col) {
            const float h = s[col].height, ax = std::fabs(s[col].dispX), az = std::fabs(s[col].dispZ);
            const float d = ax > az ? ax : az;
            lo[col] = h < lo[col] ? h : lo[col];
            hi[col] = h > hi[col] ? h : hi[col];
            disp[col] = d > disp[col] ? d : disp[col];
        }
    }
    // The first coarser level's row over these two, while they are at hand.
    Level& coarse = levels_[1];
    const size_t top = static_cast<size_t>(2 * pair) * n0, out = static_cast<size_t>(pair) * coarse.n;
    averageRow(coarse.n, &base.nodes[top], &base.nodes[top + n0], &coarse.nodes[out]);
    averageRow(coarse.n, &base.normals[top], &base.normals[top + n0], &coarse.normals[out]);
}

void SeaField::finishRows() {
    const int n0 = n_;
    const float* lo = rangeRows_.data();
    const float* hi = lo + n0;
    const float* disp = hi + n0;
    float minH = lo[0], maxH = hi[0], maxD = disp[0];
    for (int col = 1; col < n0; ++col) {
        minH = lo[col] < minH ? lo[col] : minH;
        maxH = hi[col] > maxH ? hi[col] : maxH;
        maxD = disp[col] > maxD ? disp[col] : maxD;
    }
    minHeight_ = minH;
    maxHeight_ = maxH;
    maxDisp_ = maxD;

    // Each coarser level from the second averages 2 x 2 of the one below.
    for (size_t l = 2; l < levels_.size(); ++l) {
        const Level& fine = levels_[l - 1];
        Level& coarse = levels_[l];
        const int n = coarse.n, fn = fine.n;
        for (int j = 0; j < n; ++j) {
            const size_t top = static_cast<size_t>(2 * j) * fn;
            averageRow(n, &fine.nodes[top], &fine.nodes[top + fn], &coarse.nodes[static_cast<size_t>(j) * n]);
            averageRow(n, &fine.normals[top], &fine.normals[top + fn], &coarse.normals[static_cast<size_t>(j) * n]);
        }
    }
}

}  // namespace dive

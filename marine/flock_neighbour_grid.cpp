#include "marine/flock_neighbour_grid.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dive {

namespace {

bool Finite(Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Relative and absolute slack on the search box: the steering code computes distances in float, so a record
// it counts can lie a few float roundings beyond R. 1e-5 relative is far beyond that and costs nothing.
constexpr double kRelativeSlack = 1e-5;
constexpr double kAbsoluteSlack = 1e-12;

// How far an agent's search reaches: R itself (0 for an undefined or negative R, which counts nobody but
// still draws for coincident records), widened by the slack.
double Reach(float R) {
    const double r = R > 0 ? static_cast<double>(R) : 0.0;
    return r * (1 + kRelativeSlack) + kAbsoluteSlack;
}

// Four lanes of the plain float arithmetic (GCC/Clang vector extensions: SSE2 here, NEON or wasm SIMD
// elsewhere). The filter only has to be a superset of what the exact code acts on, and it is one with room to
// spare.
typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

inline F4 Splat(float v) {
    return F4{v, v, v, v};
}
inline F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline I4 LoadI(const int* p) {
    I4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline bool AnyLane(I4 m) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(m))) != 0;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// Scans the slots from k0 four at a time until past k1, at least once, appending every record within the
// squared reach to out; returns the new count. Lanes past k1 belong to the next cells or to the padding
// (which passes no test): they are extra candidates, never wrong ones, and Finish drops the repeats. A row of
// a spread school holds a record or two, so one group per row is the rule and the loop stays predictable.
inline int Scan4(const float* xs, const float* ys, const float* zs, const int* ids, int k0, int k1, F4 px,
                 F4 py, F4 pz, F4 lim, I4 self, FlockNeighbourGrid::Candidate* out, int n) {
    int k = k0;
    do {
        const F4 x = Load(xs + k), y = Load(ys + k), z = Load(zs + k);
        const F4 dx = px - x, dy = py - y, dz = pz - z;
        const F4 d2 = dx * dx + dy * dy + dz * dz;
        // The agent itself is masked here already: for an even agent it would otherwise hit in every query.
        const I4 pass = (d2 <= lim) & (LoadI(ids + k) != self);
        if (AnyLane(pass)) {
            for (int l = 0; l < 4; ++l) {
                out[n] = {ids[k + l], Vec3(x[l], y[l], z[l])};
                n += pass[l] & 1;
            }
        }
        k += 4;
    } while (k < k1);
    return n;
}

}  // namespace

void FlockNeighbourGrid::Build(std::span<const FishBehaviour> agents, float cellSize) {
    pending_.clear();
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t j = 0; j < agents.size(); j += 2) {
        Vec3 p = agents[j].currentPos;
        // A record at an infinite or undefined position yields no finite distance: the plain loop never acts
        // on it.
        if (!Finite(p)) continue;
        pending_.push_back(static_cast<int>(j));
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    const size_t m = pending_.size();
    points_ = static_cast<int>(m);
    if (m == 0) lo[0] = lo[1] = lo[2] = hi[0] = hi[1] = hi[2] = 0;  // one empty cell

    double ext[3];
    double widest = 0;
    for (int a = 0; a < 3; ++a) {
        min_[a] = lo[a];
        ext[a] = static_cast<double>(hi[a]) - static_cast<double>(lo[a]);
        widest = std::max(widest, ext[a]);
    }
    double h = cellSize;
    if (!(h > 0) || !std::isfinite(h)) h = widest > 0 ? widest : 1.0;
    // Keep the cell array proportional to the school: a thin, wide school gets coarser cells, never a huge
    // array.
    const double maxCells = 8.0 * static_cast<double>(m) + 512.0;
    double count[3];
    for (;;) {
        double prod = 1;
        for (int a = 0; a < 3; ++a) {
            count[a] = std::floor(ext[a] / h) + 1;
            prod *= count[a];
        }
        if (prod <= maxCells) break;
        h *= std::max(1.01, std::cbrt(prod / maxCells));
    }
    cell_ = h;
    inv_ = 1.0 / h;
    // A little under one cell edge, and under half of one, so that rounding in AxisCell cannot spoil
    // Collect's short cuts.
    nearReach3_ = h * (1 - 1e-6);
    nearReach2_ = h * (0.5 - 1e-6);
    // floor((v - min) * inv), clamped, is monotone in v; points and search bounds both go through it
    // (AxisCell), so a point inside a search interval always lands in a cell inside the interval's cell
    // range.
    for (int a = 0; a < 3; ++a) {
        dims_[a] = static_cast<int>(count[a]);
        top_[a] = dims_[a] - 1;
    }
    const size_t cells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];

    starts_.assign(cells + 1, 0);
    cellOf_.resize(m);
    for (size_t k = 0; k < m; ++k) {
        Vec3 p = agents[pending_[k]].currentPos;
        int c = (AxisCell(p.z, 2) * dims_[1] + AxisCell(p.y, 1)) * dims_[0] + AxisCell(p.x, 0);
        cellOf_[k] = c;
        ++starts_[c + 1];
    }
    double shared = 0;
    for (size_t c = 0; c < cells; ++c) {
        shared += static_cast<double>(starts_[c + 1]) * starts_[c + 1];
        starts_[c + 1] += starts_[c];
    }
    crowding_ = m > 0 ? shared / static_cast<double>(m) : 0;
    // kPad records past the end that pass no test, for the four-wide scan.
    xs_.assign(m + kPad, NAN);
    ys_.assign(m + kPad, NAN);
    zs_.assign(m + kPad, NAN);
    ids_.assign(m + kPad, -1);
    // Fill in list order through a moving cursor per cell, so starts_ keeps the cells' first slots.
    next_.assign(starts_.begin(), starts_.end() - 1);
    for (size_t k = 0; k < m; ++k) {
        int slot = next_[cellOf_[k]]++;
        Vec3 p = agents[pending_[k]].currentPos;
        xs_[slot] = p.x;
        ys_[slot] = p.y;
        zs_[slot] = p.z;
        ids_[slot] = pending_[k];
    }
}

int FlockNeighbourGrid::SearchBox(Vec3 p, float R, int c0[3], int c1[3], float& reach2) const {
    if (points_ == 0 || !Finite(p))
        return 0;  // from a non-finite position every distance is infinite or undefined
    // Coincident records matter whatever R is (they draw a random offset), so the search never shrinks below
    // them.
    const double reach = Reach(R);
    if (!std::isfinite(reach)) return -1;
    const double rr = reach * reach;
    reach2 = rr >= static_cast<double>(FLT_MAX) ? INFINITY : static_cast<float>(rr);
    for (int a = 0; a < 3; ++a) {
        const double v = p[a];
        const double loV = v - reach, hiV = v + reach;
        if (hiV < min_[a]) return 0;
        if ((loV - min_[a]) * inv_ >= dims_[a]) return 0;
        c0[a] = AxisCell(loV, a);
        c1[a] = AxisCell(hiV, a);
    }
    return 1;
}

int FlockNeighbourGrid::Finish(Candidate* out, int n, int index) {
    if (n <= 1) return n == 1 && out[0].index == index ? 0 : n;
    // The plain loop visits in list order; the sums and the random draws depend on that order.
    if (n <= 16) {
        for (int i = 1; i < n; ++i) {
            Candidate c = out[i];
            int j = i;
            for (; j > 0 && out[j - 1].index > c.index; --j) out[j] = out[j - 1];
            out[j] = c;
        }
    } else {
        std::sort(out, out + n, [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
    }
    // Drop the agent itself and the records a scan saw twice.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (out[i].index == index || (kept > 0 && out[kept - 1].index == out[i].index)) continue;
        out[kept++] = out[i];
    }
    return kept;
}

int FlockNeighbourGrid::Collect(Vec3 p, float R, int index, int limit, Candidate* out) const {
    int c0[3], c1[3];
    float reach2 = 0;
    const double reach = Reach(R);
    if (reach <= nearReach3_ && points_ > 0 && Finite(p)) {
        // The usual case, an agent whose reach is under a cell edge: along each axis its own cell and the
        // cells on either side hold every record within reach (AxisCell moves by at most one cell for a shift
        // of at most one edge). Under half an edge, the one neighbour on the side of the cell's half the
        // agent is in is enough.
        reach2 = static_cast<float>(reach * reach);
        const bool half = reach <= nearReach2_;
        const float v[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const int c = AxisCell(v[a], a);
            int lo = c - 1, hi = c + 1;
            if (half) {
                const double t = (v[a] - min_[a]) * inv_;
                if (t - c < 0.5) {
                    hi = c;
                } else {
                    lo = c;
                }
            }
            c0[a] = lo > 0 ? lo : 0;
            c1[a] = hi < dims_[a] ? hi : dims_[a] - 1;
        }
    } else {
        const int box = SearchBox(p, R, c0, c1, reach2);
        if (box <= 0) return box;
    }
    const F4 px = Splat(p.x), py = Splat(p.y), pz = Splat(p.z), lim = Splat(reach2);
    const I4 self = {index, index, index, index};
    const float* xs = xs_.data();
    const float* ys = ys_.data();
    const float* zs = zs_.data();
    const int* ids = ids_.data();
    int n = 0;
    for (int z = c0[2]; z <= c1[2]; ++z) {
        for (int y = c0[1]; y <= c1[1]; ++y) {
            const int* row = starts_.data() + (z * dims_[1] + y) * dims_[0];
            n = Scan4(xs, ys, zs, ids, row[c0[0]], row[c1[0] + 1], px, py, pz, lim, self, out, n);
            // Checked per row: a row adds at most its own records and three more, which the room for the
            // output allows for.
            if (n > limit) return -1;
        }
    }
    return Finish(out, n, index);
}

}  // namespace dive

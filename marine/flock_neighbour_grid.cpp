#include "marine/flock_neighbour_grid.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#if defined(REEFDIVE_FLOCK_SSE2)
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

#if defined(REEFDIVE_FLOCK_SSE2)

// Four lanes of the plain float arithmetic (GCC/Clang vector extensions over SSE2). The filter only has to be a superset of what the exact code acts on, and it is one with room to
// spare.
typedef float F4 __attribute__((vector_size(16)));
typedef int I4 __attribute__((vector_size(16)));

inline F4 Splat(float v) {
    return F4{v, v, v, v};
}
inline I4 SplatIndex(int i) {
    return I4{i, i, i, i};
}
inline bool AnyLane(I4 m) {
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(m))) != 0;
}

// Scans the slots from k0 four at a time until past k1, at least once, appending every record within the
// squared reach to out; returns the new count. Lanes past k1 belong to the next cells or to the padding
// (which passes no test): they are extra candidates, never wrong ones, and Finish drops the repeats. A row of
// a spread school holds a record or two, so one group per row is the rule and the loop stays predictable.
inline int Scan4(const FlockNeighbourGrid::Slot* slots, int k0, int k1, F4 px, F4 py, F4 pz, F4 lim, I4 self,
                 FlockNeighbourGrid::Candidate* out, int n) {
    int k = k0;
    do {
        // Four slots are one or two cache lines: turned into lanes of x, y, z and index.
        __m128 x4 = _mm_load_ps(&slots[k].x), y4 = _mm_load_ps(&slots[k + 1].x);
        __m128 z4 = _mm_load_ps(&slots[k + 2].x), i4 = _mm_load_ps(&slots[k + 3].x);
        _MM_TRANSPOSE4_PS(x4, y4, z4, i4);
        const F4 x = x4, y = y4, z = z4;
        I4 ids;
        std::memcpy(&ids, &i4, sizeof ids);
        const F4 dx = px - x, dy = py - y, dz = pz - z;
        const F4 d2 = dx * dx + dy * dy + dz * dz;
        // The agent itself is masked here already: for an even agent it would otherwise hit in every query.
        const I4 pass = (d2 <= lim) & (ids != self);
        if (AnyLane(pass)) {
            for (int l = 0; l < 4; ++l) {
                out[n] = {ids[l], Vec3(x[l], y[l], z[l])};
                n += pass[l] & 1;
            }
        }
        k += 4;
    } while (k < k1);
    return n;
}

// AxisCell (FiledCell) for four values at once, two in each of lo and hi: floor((v - min) * inv) clamped to
// 0..top, in the same doubles, so the cells agree with the scalar ones.
inline __m128i Cells4(__m128d lo, __m128d hi, double min, double inv, double top) {
    const __m128d mn = _mm_set1_pd(min), scale = _mm_set1_pd(inv), last = _mm_set1_pd(top);
    const __m128d zero = _mm_setzero_pd();
    auto cell = [&](__m128d x) {
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_sub_pd(x, mn), scale), zero), last));
    };
    return _mm_unpacklo_epi64(cell(lo), cell(hi));
}

#else

// The plain C++ form of the same filter and cell arithmetic, one record at a time.
using F4 = float;
using I4 = int;

inline F4 Splat(float v) {
    return v;
}
inline I4 SplatIndex(int i) {
    return i;
}

// Scan4's plain form: the same slots, the same test, four at a time until past k1.
inline int Scan4(const FlockNeighbourGrid::Slot* slots, int k0, int k1, F4 px, F4 py, F4 pz, F4 lim, I4 self,
                 FlockNeighbourGrid::Candidate* out, int n) {
    int k = k0;
    do {
        for (int l = 0; l < 4; ++l) {
            const FlockNeighbourGrid::Slot& s = slots[k + l];
            const float dx = px - s.x, dy = py - s.y, dz = pz - s.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            out[n] = {s.id, Vec3(s.x, s.y, s.z)};
            n += (d2 <= lim) & (s.id != self);
        }
        k += 4;
    } while (k < k1);
    return n;
}

// Cells4's per-lane rule: floor(c) clamped to 0..top, where an undefined c counts as 0 (as the SSE2 max
// takes it).
inline int ClampedCell(double c, double top) {
    c = c > 0 ? c : 0.0;
    c = c < top ? c : top;
    return static_cast<int>(c);
}

#endif

}  // namespace

void FlockNeighbourGrid::Build(std::span<const FishBehaviour> agents, float cellSize, float xShare) {
    const size_t even = (agents.size() + 1) / 2;
    std::vector<float> x(even), y(even), z(even);
    for (size_t k = 0; k < even; ++k) {
        x[k] = agents[2 * k].currentPos.x;
        y[k] = agents[2 * k].currentPos.y;
        z[k] = agents[2 * k].currentPos.z;
    }
    Build(x.data(), y.data(), z.data(), even, cellSize, xShare);
}

void FlockNeighbourGrid::Build(const float* px, const float* py, const float* pz, size_t even, float cellSize,
                               float xShare) {
    // The records that can be filed (finite positions), in list order: their indices and positions side by
    // side, four at a time where all four are finite (the rule).
    pending_.resize(even + 4);
    filedX_.resize(even + 4);
    filedY_.resize(even + 4);
    filedZ_.resize(even + 4);
    size_t m = 0;
    size_t k = 0;
#if defined(REEFDIVE_FLOCK_SSE2)
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)), inf = _mm_set1_ps(INFINITY);
    for (; k + 4 <= even; k += 4) {
        const __m128 x = _mm_loadu_ps(px + k), y = _mm_loadu_ps(py + k), z = _mm_loadu_ps(pz + k);
        // |v| < infinity fails for infinities and NaN alike.
        const __m128 finite = _mm_and_ps(
            _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(x, absMask), inf), _mm_cmplt_ps(_mm_and_ps(y, absMask), inf)),
            _mm_cmplt_ps(_mm_and_ps(z, absMask), inf));
        const int mask = _mm_movemask_ps(finite);
        if (mask == 15) {
            const int j = static_cast<int>(2 * k);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&pending_[m]),
                             _mm_setr_epi32(j, j + 2, j + 4, j + 6));
            _mm_storeu_ps(&filedX_[m], x);
            _mm_storeu_ps(&filedY_[m], y);
            _mm_storeu_ps(&filedZ_[m], z);
            m += 4;
            continue;
        }
        for (int l = 0; l < 4; ++l) {
            // A record at an infinite or undefined position yields no finite distance: the plain loop never
            // acts on it.
            if (!(mask >> l & 1)) continue;
            pending_[m] = static_cast<int>(2 * (k + l));
            filedX_[m] = px[k + l];
            filedY_[m] = py[k + l];
            filedZ_[m] = pz[k + l];
            ++m;
        }
    }
#endif
    for (; k < even; ++k) {
        if (!Finite(Vec3(px[k], py[k], pz[k]))) continue;
        pending_[m] = static_cast<int>(2 * k);
        filedX_[m] = px[k];
        filedY_[m] = py[k];
        filedZ_[m] = pz[k];
        ++m;
    }
    // The box around them.
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    {
        const float* axes[3] = {filedX_.data(), filedY_.data(), filedZ_.data()};
        for (int a = 0; a < 3; ++a) {
            size_t i = 0;
#if defined(REEFDIVE_FLOCK_SSE2)
            __m128 l4 = _mm_set1_ps(FLT_MAX), h4 = _mm_set1_ps(-FLT_MAX);
            for (; i + 4 <= m; i += 4) {
                const __m128 v = _mm_loadu_ps(axes[a] + i);
                l4 = _mm_min_ps(l4, v);
                h4 = _mm_max_ps(h4, v);
            }
            alignas(16) float lv[4], hv[4];
            _mm_store_ps(lv, l4);
            _mm_store_ps(hv, h4);
            for (int l = 0; l < 4; ++l) {
                lo[a] = std::min(lo[a], lv[l]);
                hi[a] = std::max(hi[a], hv[l]);
            }
#endif
            for (; i < m; ++i) {
                lo[a] = std::min(lo[a], axes[a][i]);
                hi[a] = std::max(hi[a], axes[a][i]);
            }
        }
    }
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
    const double share[3] = {xShare > 0 && xShare <= 1 ? xShare : 1.0, 1.0, 1.0};
    // Keep the cell array proportional to the school: a thin, wide school gets coarser cells, never a huge
    // array.
    const double maxCells = 8.0 * static_cast<double>(m) + 512.0;
    double count[3];
    for (;;) {
        double prod = 1;
        for (int a = 0; a < 3; ++a) {
            count[a] = std::floor(ext[a] / (h * share[a])) + 1;
            prod *= count[a];
        }
        if (prod <= maxCells) break;
        h *= std::max(1.01, std::cbrt(prod / maxCells));
    }
    cell_ = h;
    double shortest = h;
    for (int a = 0; a < 3; ++a) {
        edge_[a] = h * share[a];
        inv_[a] = 1.0 / edge_[a];
        // floor((v - min) * inv), clamped, is monotone in v; points and search bounds both go through it
        // (AxisCell), so a point inside a search interval always lands in a cell inside the interval's cell
        // range.
        inv2_[a] = 2.0 / edge_[a];
        shortest = std::min(shortest, edge_[a]);
        dims_[a] = static_cast<int>(count[a]);
        top_[a] = dims_[a] - 1;
        top2_[a] = 2.0 * dims_[a] - 1;
    }
    // A little under the shortest cell edge, and under half of it, so that rounding in AxisCell cannot spoil
    // Collect's short cuts.
    nearReach3_ = shortest * (1 - 1e-6);
    nearReach2_ = shortest * (0.5 - 1e-6);
    const size_t cells = static_cast<size_t>(dims_[0]) * dims_[1] * dims_[2];

    // Counting sort by cell: starts_[c] counts cell c, then (summed up) is the end of its slots; filling
    // from the last record down moves it back to the cell's first slot and keeps list order within a cell.
    starts_.assign(cells + 1, 0);
    cellOf_.resize(m + 4);
    {
        size_t i = 0;
#if defined(REEFDIVE_FLOCK_SSE2)
        // FiledCell four records at a time: the cell along each axis, then the index of the cell.
        alignas(16) int c3[3][4];
        const float* axes[3] = {filedX_.data(), filedY_.data(), filedZ_.data()};
        for (; i + 4 <= m; i += 4) {
            for (int a = 0; a < 3; ++a) {
                const __m128 v = _mm_loadu_ps(axes[a] + i);
                _mm_store_si128(
                    reinterpret_cast<__m128i*>(c3[a]),
                    Cells4(_mm_cvtps_pd(v), _mm_cvtps_pd(_mm_movehl_ps(v, v)), min_[a], inv_[a], top_[a]));
            }
            for (int l = 0; l < 4; ++l) {
                const int c = (c3[2][l] * dims_[1] + c3[1][l]) * dims_[0] + c3[0][l];
                cellOf_[i + l] = c;
                ++starts_[c];
            }
        }
#endif
        for (; i < m; ++i) {
            const int c = (FiledCell(filedZ_[i], 2) * dims_[1] + FiledCell(filedY_[i], 1)) * dims_[0] +
                          FiledCell(filedX_[i], 0);
            cellOf_[i] = c;
            ++starts_[c];
        }
    }
    for (size_t c = 1; c < cells; ++c) starts_[c] += starts_[c - 1];
    starts_[cells] = static_cast<int>(m);
    // kPad records past the end that pass no test, for the four-wide scan.
    slots_.resize(m + kPad);
    for (size_t i = m; i < m + kPad; ++i) slots_[i] = Slot{NAN, NAN, NAN, -1};
    for (size_t i = m; i-- > 0;)
        slots_[static_cast<size_t>(--starts_[cellOf_[i]])] =
            Slot{filedX_[i], filedY_[i], filedZ_[i], pending_[i]};
    // Summed over the records rather than the cells, which outnumber them in a spread school.
    int64_t shared = 0;
    for (size_t i = 0; i < m; ++i) shared += starts_[cellOf_[i] + 1] - starts_[cellOf_[i]];
    crowding_ = m > 0 ? static_cast<double>(shared) / static_cast<double>(m) : 0;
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
        if ((loV - min_[a]) * inv_[a] >= dims_[a]) return 0;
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
            // AxisCell at half-cell resolution: u = 2c for the lower half of cell c, 2c + 1 for the upper one
            // (doubling is exact, and t - c < 0.5 is exactly u even), clamped to the grid's half cells.
            const double t2 = std::min(std::max((v[a] - min_[a]) * inv2_[a], 0.0), top2_[a]);
            const int u = static_cast<int>(t2);
            const int c = u >> 1;
            const int lo = half ? (u - 1) >> 1 : c - 1;
            const int hi = half ? (u + 1) >> 1 : c + 1;
            c0[a] = lo > 0 ? lo : 0;
            c1[a] = hi < dims_[a] ? hi : dims_[a] - 1;
        }
    } else {
        const int box = SearchBox(p, R, c0, c1, reach2);
        if (box <= 0) return box;
    }
    const F4 px = Splat(p.x), py = Splat(p.y), pz = Splat(p.z), lim = Splat(reach2);
    const I4 self = SplatIndex(index);
    const Slot* slots = slots_.data();
    const int* starts = starts_.data();
    const int rowStep = dims_[0], slabStep = dims_[0] * dims_[1];
    const int width = c1[0] + 1 - c0[0];
    const int* first = starts + c0[2] * slabStep + c0[1] * rowStep + c0[0];
    int n = 0;
    // One row: the slots of cells c0.x..c1.x, contiguous. A row of a spread school is mostly empty: it is
    // skipped before a single slot is loaded. Checked per row: a row adds at most its own records and three
    // more, which the room for the output allows for.
    auto scanRow = [&](const int* row) {
        const int k0 = row[0], k1 = row[width];
        if (k0 == k1) return true;
        n = Scan4(slots, k0, k1, px, py, pz, lim, self, out, n);
        return n <= limit;
    };
    if (c1[1] - c0[1] <= 1 && c1[2] - c0[2] <= 1) {
        // At most two rows along y and two along z, the half-edge search: unrolled.
        const int oy = (c1[1] - c0[1]) * rowStep, oz = (c1[2] - c0[2]) * slabStep;
        if (!scanRow(first)) return -1;
        if (oy != 0 && !scanRow(first + oy)) return -1;
        if (oz != 0) {
            if (!scanRow(first + oz)) return -1;
            if (oy != 0 && !scanRow(first + oz + oy)) return -1;
        }
    } else {
        for (int z = c0[2]; z <= c1[2]; ++z, first += slabStep) {
            const int* row = first;
            for (int y = c0[1]; y <= c1[1]; ++y, row += rowStep)
                if (!scanRow(row)) return -1;
        }
    }
    // The agent itself never passes the scan, so a single candidate needs no sorting.
    return n <= 1 ? n : Finish(out, n, index);
}

// Built for AVX2 as well (see REEFDIVE_FLOCK_HOT): the three-operand forms save the register copies of the
// hot loop. Same operations, same results.
REEFDIVE_FLOCK_HOT int FlockNeighbourGrid::CollectBlock(const float* pxs, const float* pys, const float* pzs,
                                                        const float* Rs, int firstIndex, int count, int limit,
                                                        Candidate* out, int capacity, int* counts) const {
    const int room = CandidateRoom(limit);
    const Slot* slots = slots_.data();
    const int* starts = starts_.data();
    const int rowStep = dims_[0], slabStep = dims_[0] * dims_[1];
#if defined(REEFDIVE_FLOCK_SSE2)
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 inf = _mm_set1_ps(INFINITY);
#endif
    const int spare = capacity - room;
    int used = 0;
    constexpr int kChunk = 64;
    alignas(16) int lo3[3][kChunk], hi3[3][kChunk], nearLane[kChunk];
    alignas(16) float lim4[kChunk];
    int firstRow[kChunk], rowWidth[kChunk], spanY[kChunk], spanZ[kChunk];
    // Read once: the stores to out and counts below could otherwise be taken to change it.
    const bool anyPoints = points_ > 0;
    for (int c0 = 0; c0 < count; c0 += kChunk) {
        const int chunk = std::min(kChunk, count - c0);
#if defined(REEFDIVE_FLOCK_SSE2)
        for (int g = 0; g < chunk; g += 4) {
            // Four agents' search boxes at once, each lane SearchBox's own doubles: the cells of p - reach
            // through p + reach along each axis, clamped to the grid (AxisCell is monotone, so every record
            // within reach lies in them). Reaches up to a cell edge span at most three cells; longer ones,
            // and non-finite positions, go through Collect itself.
            const __m128 R = _mm_loadu_ps(Rs + c0 + g);
            const __m128 r = _mm_and_ps(_mm_cmpgt_ps(R, _mm_setzero_ps()), R);
            const __m128d slack = _mm_set1_pd(1 + kRelativeSlack), tiny = _mm_set1_pd(kAbsoluteSlack);
            const __m128d reachLo = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(r), slack), tiny);
            const __m128d reachHi = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(r, r)), slack), tiny);
            auto both = [](__m128d lo, __m128d hi) {
                return _mm_shuffle_ps(_mm_castpd_ps(lo), _mm_castpd_ps(hi), _MM_SHUFFLE(2, 0, 2, 0));
            };
            const __m128 reach2 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(reachLo, reachLo)),
                                                _mm_cvtpd_ps(_mm_mul_pd(reachHi, reachHi)));
            const __m128d near3 = _mm_set1_pd(nearReach3_);
            __m128 nearMask = both(_mm_cmple_pd(reachLo, near3), _mm_cmple_pd(reachHi, near3));
            const float* axes[3] = {pxs + c0 + g, pys + c0 + g, pzs + c0 + g};
            __m128i lo[3], hi[3];
            for (int a = 0; a < 3; ++a) {
                const __m128 v = _mm_loadu_ps(axes[a]);
                nearMask = _mm_and_ps(nearMask, _mm_cmplt_ps(_mm_and_ps(v, absMask), inf));
                const __m128d v0 = _mm_cvtps_pd(v), v1 = _mm_cvtps_pd(_mm_movehl_ps(v, v));
                lo[a] = Cells4(_mm_sub_pd(v0, reachLo), _mm_sub_pd(v1, reachHi), min_[a], inv_[a], top_[a]);
                hi[a] = Cells4(_mm_add_pd(v0, reachLo), _mm_add_pd(v1, reachHi), min_[a], inv_[a], top_[a]);
            }
            for (int a = 0; a < 3; ++a) {
                _mm_store_si128(reinterpret_cast<__m128i*>(lo3[a] + g), lo[a]);
                _mm_store_si128(reinterpret_cast<__m128i*>(hi3[a] + g), hi[a]);
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(nearLane + g), _mm_castps_si128(nearMask));
            _mm_store_ps(lim4 + g, reach2);
        }
#else
        for (int l = 0; l < chunk; ++l) {
            // The same boxes one agent at a time, in the same doubles.
            const int k = c0 + l;
            const float R = Rs[k];
            const double reach = static_cast<double>(R > 0 ? R : 0.0f) * (1 + kRelativeSlack) + kAbsoluteSlack;
            bool nearBox = reach <= nearReach3_;
            const float v3[3] = {pxs[k], pys[k], pzs[k]};
            for (int a = 0; a < 3; ++a) {
                const double v = v3[a];
                nearBox = nearBox && std::fabs(v3[a]) < INFINITY;
                lo3[a][l] = ClampedCell((v - reach - min_[a]) * inv_[a], top_[a]);
                hi3[a][l] = ClampedCell((v + reach - min_[a]) * inv_[a], top_[a]);
            }
            nearLane[l] = nearBox ? -1 : 0;
            lim4[l] = static_cast<float>(reach * reach);
        }
#endif
        // Each agent's first row and the shape of its box, worked out ahead of the search loop, which then
        // keeps fewer values at hand.
        for (int l = 0; l < chunk; ++l) {
            firstRow[l] = lo3[2][l] * slabStep + lo3[1][l] * rowStep + lo3[0][l];
            rowWidth[l] = hi3[0][l] + 1 - lo3[0][l];
            spanY[l] = hi3[1][l] - lo3[1][l];
            spanZ[l] = hi3[2][l] - lo3[2][l];
        }
        for (int l = 0; l < chunk; ++l) {
            const int k = c0 + l;
            // Room for this agent's worst case, or the caller takes what is done so far.
            if (used > spare) return k;
            const int index = firstIndex + k;
            Candidate* o = out + used;
            int n;
            if (!nearLane[l] || !anyPoints) {
                n = Collect(Vec3(pxs[k], pys[k], pzs[k]), Rs[k], index, limit, o);
            } else {
                const F4 px = Splat(pxs[k]), py = Splat(pys[k]), pz = Splat(pzs[k]), lim = Splat(lim4[l]);
                const I4 self = SplatIndex(index);
                const int width = rowWidth[l], dy = spanY[l], dz = spanZ[l];
                const int* first = starts + firstRow[l];
                // The rows are distinct, so the scans write every slot at most once plus four lanes past
                // each row: at most the points and 36 more, well within the room (limit >= 64). The limit is
                // checked once; Finish drops the records that two rows' lanes both saw.
                n = 0;
                if (dy <= 1 && dz <= 1) {
                    // The half-edge search: at most two rows along y and two along z, unrolled. Every row
                    // gets its one group of four even when empty (its lanes then hold the next cells'
                    // records, right ones if they pass): cheaper than a branch that a spread school cannot
                    // predict.
                    const int* r1 = first + dy * rowStep;
                    const int* r2 = first + dz * slabStep;
                    const int* r3 = r2 + dy * rowStep;
                    n = Scan4(slots, first[0], first[width], px, py, pz, lim, self, o, n);
                    if (dy) n = Scan4(slots, r1[0], r1[width], px, py, pz, lim, self, o, n);
                    if (dz) n = Scan4(slots, r2[0], r2[width], px, py, pz, lim, self, o, n);
                    if (dy && dz) n = Scan4(slots, r3[0], r3[width], px, py, pz, lim, self, o, n);
                } else {
                    for (int zi = 0; zi <= dz; ++zi) {
                        const int* row = first + zi * slabStep;
                        for (int yi = 0; yi <= dy; ++yi, row += rowStep)
                            if (row[0] != row[width])
                                n = Scan4(slots, row[0], row[width], px, py, pz, lim, self, o, n);
                    }
                }
                n = n > limit ? -1 : (n <= 1 ? n : Finish(o, n, index));
            }
            counts[k] = n;
            used += n > 0 ? n : 0;
        }
    }
    return count;
}

}  // namespace dive

// The steering arithmetic of the flock worker: seek, separation, the heading, and the two ways of running
// them over a school. The plain loop (CalculateReference) is the algorithm written out directly;
// Calculate finds the neighbours through a grid and then runs the very same per-record code on them, in the
// same order, so its results and its random draws are bit for bit those of the plain loop.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "marine/flock_main.hpp"
#include "marine/flock_simd.hpp"

#if defined(REEFDIVE_FLOCK_SSE2)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace dive {

namespace {

// Cells of the neighbour grid against the school's typical separation distance R, the coarsest first: a
// hair over 6R along y and z and a hair over R along x, where an agent's search [p - R, p + R] mostly stays
// within one cell along y and z (the cells along x are one row of slots, read in one go), so a loose school
// scans few rows of few records each. Where cells get crowded (more than kCrowd records per such cell) cubes
// a hair over 2R, then a hair over R: smaller cells that hold fewer records.
struct CellShape {
    float perReach, xShare;
};
constexpr CellShape kCellShapes[] = {{6.0002f, 1.0f / 6.0f}, {2.0002f, 1.0f}, {1.0001f, 1.0f}};
constexpr double kCrowd = 6;
// Below this many records the grid does not pay for itself.
constexpr size_t kGridMinRecords = 24;

struct SeparationSum {
    Vec3 sum;
    int n = 0;
};

// trunc(R / 2) as an int, kept inside int so that -hi is representable; an undefined R gives 0.
int HalfReach(float R) {
    float t = std::trunc(R / 2.0f);
    if (!(t == t)) return 0;
    if (t >= 2147483647.0f) return INT_MAX;
    if (t <= -2147483647.0f) return -INT_MAX;
    return static_cast<int>(t);
}

// One step of the separation loop for one other record: the only place where a record's push and a coincident
// pair's random offset are computed, shared by the plain loop and the grid path.
inline void VisitRecord(Vec3 self, Vec3 other, float R, Rng& rng, SeparationSum& acc) {
    Vec3 d = self - other;
    float dist = d.length();
    if (dist <= 0.0f) {
        // The offset range, lo = -trunc(R / 2) and hi = trunc(R / 2), is needed only here.
        const int hi = HalfReach(R), lo = -hi;
        // Both at the same point: push away from a point at a random integer offset (drawn x, then y, then
        // z).
        int rx = rng.range(lo, hi);
        int ry = rng.range(lo, hi);
        int rz = rng.range(lo, hi);
        Vec3 tempVec = other + Vec3(static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz));
        d = self - tempVec;
        dist = d.length();
    }
    if (0.0f < dist && dist < R) {
        // unit(d) / dist, with unit's own |d| being dist itself.
        const Vec3 u = dist > kEpsilon ? d / dist : FlockMain::vzero;
        acc.sum += u / dist;
        ++acc.n;
    }
}

inline Vec3 FinishSeparation(float speed, Vec3 velocity, const SeparationSum& acc) {
    // Only the direction of the average push counts; "differs from zero" is a squared length of at least
    // 1e-10.
    if (acc.n >= 1 && (acc.sum - FlockMain::vzero).sqrLength() >= 1e-10f) {
        Vec3 avg = acc.sum / static_cast<float>(acc.n);
        return FlockMain::Steer(unit(avg) * speed, velocity);
    }
    return FlockMain::vzero;
}

inline Vec3 FinishSeparation(const FishBehaviour& agent, const SeparationSum& acc) {
    return FinishSeparation(agent.speed, agent.velocity, acc);
}

// Flight, after the seek term: away from every predator whose reach the agent is in, unless the agent is out
// of bounds (then it heads home first). The one place flight is computed, for the plain loop and the grid
// path alike.
inline Vec3 AddFlight(Vec3 velocity, Vec3 position, bool outOfBounds, float speed,
                      std::span<const PredatorReach> predators) {
    if (outOfBounds) return velocity;
    for (const PredatorReach& p : predators) {
        if (!((position - p.position).length() <= p.radius)) continue;
        velocity = velocity + FlockMain::Evade(p.position, position, FlockMain::vzero, speed) * FlockMain::kFleeWeight;
    }
    return velocity;
}

// Steps 3.1-3.6 of one calculation for one agent, with the separation term supplied by the caller.
template <class SeparationFn>
inline void SteerAgent(FishBehaviour& a, float separationScale, bool forceGroupArea,
                       std::span<const PredatorReach> predators, SeparationFn&& separate) {
    a.velocity = FlockMain::vzero;
    if (a.seek) {
        Vec3 s = FlockMain::Seek(a.destination, a.currentPos, a.velocity, a.speed);
        if (forceGroupArea) s = s * (a.outOfBounds ? 3.0f : 1.0f);
        a.velocity = a.velocity + s;
    }
    if (!predators.empty()) a.velocity = AddFlight(a.velocity, a.currentPos, a.outOfBounds, a.speed, predators);
    // The separation sees the seek term already in the agent's velocity.
    Vec3 sep = separate(static_cast<const FishBehaviour&>(a));
    float w = (forceGroupArea && a.outOfBounds) ? 0.5f : separationScale;
    a.velocity = a.velocity + sep * w;
    a.targetDirection = unit((a.currentPos + a.velocity * 1.4f) - a.currentPos);
    a.targetDirectionMagnitude = a.targetDirection.length();
}

}  // namespace

const char* FlockMain::InstructionPath() {
#if defined(REEFDIVE_FLOCK_SSE2)
    return "sse2";
#else
    return "portable";
#endif
}

Vec3 FlockMain::Seek(Vec3 target, Vec3 position, Vec3 velocity, float speed) {
    // A fish never steers toward a point above y = -5.
    Vec3 t{target.x, std::min(target.y, -5.0f), target.z};
    Vec3 desiredVelocity = unit(t - position) * speed;
    return Steer(desiredVelocity, velocity);
}

Vec3 FlockMain::Evade(Vec3 predator, Vec3 position, Vec3 velocity, float speed) {
    // Fleeing from a point no higher than y = -10 keeps a fish under a predator near the surface from being
    // chased up into the depth limit.
    const Vec3 from{predator.x, std::min(predator.y, -10.0f), predator.z};
    return Steer(unit(position - from) * speed, velocity);
}

Vec3 FlockMain::Steer(Vec3 desiredVelocity, Vec3 velocity) {
    Vec3 s = desiredVelocity - velocity;
    if (s.length() >= 0.5f) s = ClampMagnitude(s, 0.5f);
    return s;
}

Vec3 FlockMain::ClampMagnitude(Vec3 v, float maxLength) {
    // Our form, unit(v) * maxLength (Vec3::ClampMagnitude scales by maxLength / |v| instead, which
    // rounds differently in the last bit).
    if (v.x * v.x + v.y * v.y + v.z * v.z > maxLength * maxLength) return unit(v) * maxLength;
    return v;
}

Vec3 FlockMain::Separate(const FishBehaviour& agent, std::span<const FishBehaviour> agents, int count,
                         int index, Rng& rng) {
    if (count < 1) return vzero;
    const float R = agent.radius * agent.distFromNeighbour;
    SeparationSum acc;
    // Every second record, starting with the first: records at odd positions are nobody's neighbours.
    for (int j = 0; j < count; j += 2) {
        if (j == index) continue;
        VisitRecord(agent.currentPos, agents[j].currentPos, R, rng, acc);
    }
    return FinishSeparation(agent, acc);
}

void FlockMain::CalculateReference(std::vector<FishBehaviour>& behaviours, float separationScale,
                                   bool forceGroupAreaDestination, Rng& rng,
                                   std::span<const PredatorReach> predators) {
    for (size_t i = 0; i < behaviours.size(); ++i) {
        FishBehaviour a = behaviours[i];
        SteerAgent(a, separationScale, forceGroupAreaDestination, predators, [&](const FishBehaviour& agent) {
            return Separate(agent, behaviours, static_cast<int>(behaviours.size()), static_cast<int>(i), rng);
        });
        behaviours[i] = a;
    }
}

namespace {

#if defined(__FAST_MATH__)
#error "the flock steering must round like the plain loop: build it without -ffast-math"
#endif

// How many agents go through the three passes together: their records and the block's lanes stay in the
// first-level cache between the passes.
constexpr int kBlock = 64;

// One block's agents as structure-of-arrays copies, padded to whole lanes (and three lanes more for the
// neighbour search, which may start a group at any agent).
struct Block {
    static constexpr int kRoom = kBlock + 4;
    alignas(16) float px[kRoom], py[kRoom], pz[kRoom], reach[kRoom];
    alignas(16) float dx[kRoom], dy[kRoom], dz[kRoom];
    alignas(16) float speed[kRoom];
    alignas(16) uint32_t seek[kRoom], out[kRoom];       // all ones or zero, as lane masks
    alignas(16) float vx[kRoom], vy[kRoom], vz[kRoom];  // the seek term
    alignas(16) float sx[kRoom], sy[kRoom], sz[kRoom];  // the separation term
    int found[kRoom];                                   // candidates per agent, or -1 for the plain loop
};

#if defined(REEFDIVE_FLOCK_SSE2)

// Four agents at once, lane by lane the plain loop's own operations in its own order (SSE2, which every
// x86-64 has; ISO C++ mode keeps the compiler from fusing multiplies into adds). Each lane therefore rounds
// exactly like the scalar code.
struct Lanes {
    __m128 x, y, z;
};

inline __m128 Select(__m128 mask, __m128 a, __m128 b) {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}
inline __m128 Dot(const Lanes& v) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, v.x), _mm_mul_ps(v.y, v.y)), _mm_mul_ps(v.z, v.z));
}
inline Lanes Scale(const Lanes& v, __m128 s) {
    return {_mm_mul_ps(v.x, s), _mm_mul_ps(v.y, s), _mm_mul_ps(v.z, s)};
}
inline Lanes Add(const Lanes& a, const Lanes& b) {
    return {_mm_add_ps(a.x, b.x), _mm_add_ps(a.y, b.y), _mm_add_ps(a.z, b.z)};
}
inline Lanes Sub(const Lanes& a, const Lanes& b) {
    return {_mm_sub_ps(a.x, b.x), _mm_sub_ps(a.y, b.y), _mm_sub_ps(a.z, b.z)};
}
// unit(v), given |v|.
inline Lanes Unit(const Lanes& v, __m128 length) {
    const __m128 has = _mm_cmpgt_ps(length, _mm_set1_ps(kEpsilon));
    return {_mm_and_ps(has, _mm_div_ps(v.x, length)), _mm_and_ps(has, _mm_div_ps(v.y, length)),
            _mm_and_ps(has, _mm_div_ps(v.z, length))};
}
// FlockMain::Steer(desired, 0).
inline Lanes SteerFromRest(const Lanes& desired) {
    const __m128 zero = _mm_setzero_ps();
    const Lanes s = {_mm_sub_ps(desired.x, zero), _mm_sub_ps(desired.y, zero), _mm_sub_ps(desired.z, zero)};
    const __m128 sq = Dot(s);
    const __m128 length = _mm_sqrt_ps(sq);
    const __m128 cut =
        _mm_and_ps(_mm_cmpge_ps(length, _mm_set1_ps(0.5f)), _mm_cmpgt_ps(sq, _mm_set1_ps(0.25f)));
    const Lanes clamped = Scale(Unit(s, length), _mm_set1_ps(0.5f));
    return {Select(cut, clamped.x, s.x), Select(cut, clamped.y, s.y), Select(cut, clamped.z, s.z)};
}

inline __m128 Load(const float* p) {
    return _mm_load_ps(p);
}
inline __m128 LoadMask(const uint32_t* p) {
    return _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(p)));
}

// Steps 3.1-3.2 for four agents: the velocity after the seek term.
inline void SeekLanes(Block& b, int k, bool forceGroupArea) {
    const __m128 ty = _mm_load_ps(b.dy + k);
    const __m128 top = _mm_set1_ps(-5.0f);
    // std::min(y, -5) keeps y unless -5 < y, so a NaN y stays.
    const Lanes target = {Load(b.dx + k), Select(_mm_cmplt_ps(top, ty), top, ty), Load(b.dz + k)};
    const Lanes d = Sub(target, {Load(b.px + k), Load(b.py + k), Load(b.pz + k)});
    Lanes s = SteerFromRest(Scale(Unit(d, _mm_sqrt_ps(Dot(d))), Load(b.speed + k)));
    const __m128 outMask = LoadMask(b.out + k);
    if (forceGroupArea) s = Scale(s, Select(outMask, _mm_set1_ps(3.0f), _mm_set1_ps(1.0f)));
    const __m128 zero = _mm_setzero_ps();
    const __m128 seekMask = LoadMask(b.seek + k);
    _mm_store_ps(b.vx + k, _mm_and_ps(seekMask, _mm_add_ps(zero, s.x)));
    _mm_store_ps(b.vy + k, _mm_and_ps(seekMask, _mm_add_ps(zero, s.y)));
    _mm_store_ps(b.vz + k, _mm_and_ps(seekMask, _mm_add_ps(zero, s.z)));
}

inline void ClearSeparation(Block& b, int k) {
    _mm_store_ps(b.sx + k, _mm_setzero_ps());
    _mm_store_ps(b.sy + k, _mm_setzero_ps());
    _mm_store_ps(b.sz + k, _mm_setzero_ps());
}

// Steps 3.4-3.7 for `lanes` agents from `first` on: the weighted separation, the heading, the write-back.
inline void FinishLanes(const Block& b, int k, int lanes, bool forceGroupArea, float separationScale,
                        FishBehaviour* first) {
    const __m128 outMask = forceGroupArea ? LoadMask(b.out + k) : _mm_setzero_ps();
    const __m128 w = Select(outMask, _mm_set1_ps(0.5f), _mm_set1_ps(separationScale));
    const Lanes pos = {Load(b.px + k), Load(b.py + k), Load(b.pz + k)};
    const Lanes v = Add({Load(b.vx + k), Load(b.vy + k), Load(b.vz + k)},
                        Scale({Load(b.sx + k), Load(b.sy + k), Load(b.sz + k)}, w));
    const Lanes q = Sub(Add(pos, Scale(v, _mm_set1_ps(1.4f))), pos);
    const Lanes t = Unit(q, _mm_sqrt_ps(Dot(q)));
    const __m128 mag = _mm_sqrt_ps(Dot(t));
    // The three results lie side by side in the record (velocity, targetDirection, targetDirectionMagnitude):
    // turned into one row of seven floats per agent, written with a four- and a three-float store.
    __m128 r0 = v.x, r1 = v.y, r2 = v.z, r3 = t.x;
    __m128 r4 = t.y, r5 = t.z, r6 = mag, r7 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _MM_TRANSPOSE4_PS(r4, r5, r6, r7);
    const __m128 head[4] = {r0, r1, r2, r3}, tail[4] = {r4, r5, r6, r7};
    for (int l = 0; l < lanes; ++l) {
        float* dst = &first[l].velocity.x;
        _mm_storeu_ps(dst, head[l]);
        _mm_storel_pi(reinterpret_cast<__m64*>(dst + 4), tail[l]);
        _mm_store_ss(dst + 6, _mm_movehl_ps(tail[l], tail[l]));
    }
}

#else

// The same three steps one agent at a time, in the plain loop's own operations.
inline void SeekLanes(Block& b, int k, bool forceGroupArea) {
    for (int l = k; l < k + 4; ++l) {
        Vec3 v = FlockMain::vzero;
        if (b.seek[l]) {
            Vec3 s = FlockMain::Seek({b.dx[l], b.dy[l], b.dz[l]}, {b.px[l], b.py[l], b.pz[l]}, FlockMain::vzero,
                                     b.speed[l]);
            if (forceGroupArea) s = s * (b.out[l] ? 3.0f : 1.0f);
            v = v + s;
        }
        b.vx[l] = v.x;
        b.vy[l] = v.y;
        b.vz[l] = v.z;
    }
}

inline void ClearSeparation(Block& b, int k) {
    for (int l = k; l < k + 4; ++l) b.sx[l] = b.sy[l] = b.sz[l] = 0.0f;
}

inline void FinishLanes(const Block& b, int k, int lanes, bool forceGroupArea, float separationScale,
                        FishBehaviour* first) {
    for (int l = 0; l < lanes; ++l) {
        const int i = k + l;
        const Vec3 pos{b.px[i], b.py[i], b.pz[i]};
        const float w = (forceGroupArea && b.out[i]) ? 0.5f : separationScale;
        FishBehaviour& a = first[l];
        a.velocity = Vec3(b.vx[i], b.vy[i], b.vz[i]) + Vec3(b.sx[i], b.sy[i], b.sz[i]) * w;
        a.targetDirection = unit((pos + a.velocity * 1.4f) - pos);
        a.targetDirectionMagnitude = a.targetDirection.length();
    }
}

#endif

static_assert(offsetof(FishBehaviour, targetDirection) ==
              offsetof(FishBehaviour, velocity) + 3 * sizeof(float));
static_assert(offsetof(FishBehaviour, targetDirectionMagnitude) ==
              offsetof(FishBehaviour, velocity) + 6 * sizeof(float));
static_assert(sizeof(Vec3) == 3 * sizeof(float));

}  // namespace

// Built for AVX2 as well on x86-64, like the neighbour search. No build fuses a multiply into an add (AVX2
// does not bring FMA, and the flock sources are compiled with contraction off), so every form rounds exactly
// like the plain loop.
REEFDIVE_FLOCK_HOT void FlockMain::Calculate(std::vector<FishBehaviour>& behaviours, float separationScale,
                                             bool forceGroupAreaDestination, Rng& rng, FlockWorkspace& ws,
                                             std::span<const PredatorReach> predators) {
    const size_t n = behaviours.size();
    if (n < kGridMinRecords) {
        CalculateReference(behaviours, separationScale, forceGroupAreaDestination, rng, predators);
        return;
    }
    // Cells sized after the typical separation distance of the records that can be neighbours (the median, so
    // one odd record cannot coarsen the grid for everybody; records with a larger R search more cells, or
    // fall back to the plain loop). The cell size only decides how fast the search is, never what it finds. A
    // school whose fish all share one R, the usual case, needs no selection. The same pass copies those
    // records' positions into arrays for the grid, which reads them three times: the records of a large
    // school do not fit in the cache, and only the even ones are read here.
    const size_t even = (n + 1) / 2;
    ws.xs.resize(even);
    ws.ys.resize(even);
    ws.zs.resize(even);
    float typical = 0;
    bool oneReach = true, any = false;
    for (size_t i = 0; i < n; i += 2) {
        const FishBehaviour& b = behaviours[i];
        ws.xs[i / 2] = b.currentPos.x;
        ws.ys[i / 2] = b.currentPos.y;
        ws.zs[i / 2] = b.currentPos.z;
        const float R = b.radius * b.distFromNeighbour;
        if (R > 0 && std::isfinite(R)) {
            oneReach = oneReach && (!any || R == typical);
            typical = any ? typical : R;
            any = true;
        }
    }
    if (!oneReach) {
        ws.distances.clear();
        for (size_t i = 0; i < n; i += 2) {
            const float R = behaviours[i].radius * behaviours[i].distFromNeighbour;
            if (R > 0 && std::isfinite(R)) ws.distances.push_back(R);
        }
        auto mid = ws.distances.begin() + static_cast<std::ptrdiff_t>(ws.distances.size() / 2);
        std::nth_element(ws.distances.begin(), mid, ws.distances.end());
        typical = *mid;
    }
    FlockNeighbourGrid& grid = ws.grid;
    for (const CellShape& shape : kCellShapes) {
        grid.Build(ws.xs.data(), ws.ys.data(), ws.zs.data(), even, typical * shape.perReach, shape.xShare);
        if (grid.RecordsPerCell() <= kCrowd) break;
    }

    // Past this many candidates the plain loop over all even records costs about the same as sorting them.
    const int limit = std::max(64, grid.PointCount() / 4);
    const int count = static_cast<int>(n);
    // Room for the worst single agent twice over: a spread school's whole block fits at once.
    const size_t room = 2 * static_cast<size_t>(grid.CandidateRoom(limit));
    if (ws.candidates.size() < room) ws.candidates.resize(room);
    FlockNeighbourGrid::Candidate* candidates = ws.candidates.data();
    // The agents go in list order, block by block, as in the plain loop: the random draws of coincident pairs
    // are one sequence, drawn only in the separation pass, which visits the block's agents in order. Working
    // in place is the same as the plain loop's copy-out/copy-back: the separation of agent i reads only the
    // positions of the other records, which no step changes.
    Block b;
    for (int b0 = 0; b0 < count; b0 += kBlock) {
        const int m = std::min(kBlock, count - b0);
        FishBehaviour* first = behaviours.data() + b0;
        const int padded = (m + 3) & ~3;
        auto copy = [&b](int k, const FishBehaviour& a) {
            b.px[k] = a.currentPos.x;
            b.py[k] = a.currentPos.y;
            b.pz[k] = a.currentPos.z;
            b.reach[k] = a.radius * a.distFromNeighbour;
            b.dx[k] = a.destination.x;
            b.dy[k] = a.destination.y;
            b.dz[k] = a.destination.z;
            b.speed[k] = a.speed;
            b.seek[k] = a.seek ? ~0u : 0u;
            b.out[k] = a.outOfBounds ? ~0u : 0u;
        };
        for (int k = 0; k < m; ++k) copy(k, first[k]);
        // Lanes past the end compute on copies of the last agent and are never written back.
        for (int k = m; k < Block::kRoom; ++k) copy(k, first[m - 1]);
        for (int k = 0; k < padded; k += 4) SeekLanes(b, k, forceGroupAreaDestination);
        if (!predators.empty()) {
            for (int k = 0; k < m; ++k) {
                const Vec3 v = AddFlight(Vec3(b.vx[k], b.vy[k], b.vz[k]), Vec3(b.px[k], b.py[k], b.pz[k]),
                                         b.out[k] != 0, b.speed[k], predators);
                b.vx[k] = v.x;
                b.vy[k] = v.y;
                b.vz[k] = v.z;
            }
        }
        // Most agents of a spread school have nobody within reach: their separation term stays zero.
        for (int k = 0; k < padded; k += 4) ClearSeparation(b, k);
        for (int done = 0; done < m;) {
            const int got =
                grid.CollectBlock(b.px + done, b.py + done, b.pz + done, b.reach + done, b0 + done, m - done,
                                  limit, candidates, static_cast<int>(room), b.found + done);
            const FlockNeighbourGrid::Candidate* c = candidates;
            for (int k = done; k < done + got; ++k) {
                const int found = b.found[k];
                if (found == 0) continue;
                const int i = b0 + k;
                const Vec3 p{b.px[k], b.py[k], b.pz[k]};
                const float R = b.reach[k];
                SeparationSum acc;
                if (found < 0) {
                    for (int j = 0; j < count; j += 2) {
                        if (j == i) continue;
                        VisitRecord(p, behaviours[static_cast<size_t>(j)].currentPos, R, rng, acc);
                    }
                } else {
                    for (int e = 0; e < found; ++e) VisitRecord(p, c[e].pos, R, rng, acc);
                    c += found;
                }
                if (acc.n == 0) continue;
                const Vec3 sep = FinishSeparation(first[k].speed, Vec3(b.vx[k], b.vy[k], b.vz[k]), acc);
                b.sx[k] = sep.x;
                b.sy[k] = sep.y;
                b.sz[k] = sep.z;
            }
            done += got;
        }
        for (int k = 0; k < padded; k += 4)
            FinishLanes(b, k, std::min(4, m - k), forceGroupAreaDestination, separationScale, first + k);
    }
}

void FlockMain::Calculate(std::vector<FishBehaviour>& behaviours, float separationScale,
                          bool forceGroupAreaDestination, Rng& rng, std::span<const PredatorReach> predators) {
    FlockWorkspace ws;
    Calculate(behaviours, separationScale, forceGroupAreaDestination, rng, ws, predators);
}

}  // namespace dive

// The steering arithmetic of the flock worker: seek, separation, the heading, and the two ways of running
// them over a school. The plain loop (CalculateReference) is the algorithm written out directly;
// Calculate finds the neighbours through a grid and then runs the very same per-record code on them, in the
// same order, so its results and its random draws are bit for bit those of the plain loop.
#include <algorithm>
#include <climits>
#include <cmath>

#include "marine/flock_main.hpp"

namespace dive {

namespace {

// Cell edge of the neighbour grid against the school's typical separation distance R. A hair over 2R, so that
// an agent with the typical R searches 2 x 2 x 2 cells, four rows of two: few rows for the usual, loose
// school. In a crowd (more than kCrowd records per such cell) a hair over R, and 3 x 3 x 3 cells, which hold
// fewer records.
constexpr float kLooseCellPerReach = 2.0002f;
constexpr float kCrowdCellPerReach = 1.0001f;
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

inline Vec3 FinishSeparation(const FishBehaviour& agent, const SeparationSum& acc) {
    // Only the direction of the average push counts; "differs from zero" is a squared length of at least
    // 1e-10.
    if (acc.n >= 1 && (acc.sum - FlockMain::vzero).sqrLength() >= 1e-10f) {
        Vec3 avg = acc.sum / static_cast<float>(acc.n);
        return FlockMain::Steer(unit(avg) * agent.speed, agent.velocity);
    }
    return FlockMain::vzero;
}

// Steps 3.1-3.6 of one calculation for one agent, with the separation term supplied by the caller.
template <class SeparationFn>
inline void SteerAgent(FishBehaviour& a, float separationScale, bool forceGroupArea,
                       SeparationFn&& separate) {
    a.velocity = FlockMain::vzero;
    if (a.seek) {
        Vec3 s = FlockMain::Seek(a.destination, a.currentPos, a.velocity, a.speed);
        if (forceGroupArea) s = s * (a.outOfBounds ? 3.0f : 1.0f);
        a.velocity = a.velocity + s;
    }
    // The separation sees the seek term already in the agent's velocity.
    Vec3 sep = separate(static_cast<const FishBehaviour&>(a));
    float w = (forceGroupArea && a.outOfBounds) ? 0.5f : separationScale;
    a.velocity = a.velocity + sep * w;
    a.targetDirection = unit((a.currentPos + a.velocity * 1.4f) - a.currentPos);
    a.targetDirectionMagnitude = a.targetDirection.length();
}

}  // namespace

Vec3 FlockMain::Seek(Vec3 target, Vec3 position, Vec3 velocity, float speed) {
    // A fish never steers toward a point above y = -5.
    Vec3 t{target.x, std::min(target.y, -5.0f), target.z};
    Vec3 desiredVelocity = unit(t - position) * speed;
    return Steer(desiredVelocity, velocity);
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
                                   bool forceGroupAreaDestination, Rng& rng) {
    for (size_t i = 0; i < behaviours.size(); ++i) {
        FishBehaviour a = behaviours[i];
        SteerAgent(a, separationScale, forceGroupAreaDestination, [&](const FishBehaviour& agent) {
            return Separate(agent, behaviours, static_cast<int>(behaviours.size()), static_cast<int>(i), rng);
        });
        behaviours[i] = a;
    }
}

void FlockMain::Calculate(std::vector<FishBehaviour>& behaviours, float separationScale,
                          bool forceGroupAreaDestination, Rng& rng, FlockWorkspace& ws) {
    const size_t n = behaviours.size();
    if (n < kGridMinRecords) {
        CalculateReference(behaviours, separationScale, forceGroupAreaDestination, rng);
        return;
    }
    // Cells sized after the school's typical separation distance (the median, so one odd record cannot
    // coarsen the grid for everybody; records with a larger R search more cells, or fall back to the plain
    // loop).
    ws.distances.clear();
    for (const FishBehaviour& b : behaviours) {
        float R = b.radius * b.distFromNeighbour;
        if (R > 0 && std::isfinite(R)) ws.distances.push_back(R);
    }
    float typical = 0;
    if (!ws.distances.empty()) {
        auto mid = ws.distances.begin() + static_cast<std::ptrdiff_t>(ws.distances.size() / 2);
        std::nth_element(ws.distances.begin(), mid, ws.distances.end());
        typical = *mid;
    }
    FlockNeighbourGrid& grid = ws.grid;
    grid.Build(behaviours, typical * kLooseCellPerReach);
    if (grid.RecordsPerCell() > kCrowd) grid.Build(behaviours, typical * kCrowdCellPerReach);
    // Past this many candidates the plain loop over all even records costs about the same as sorting them.
    const int limit = std::max(64, grid.PointCount() / 4);
    const int count = static_cast<int>(n);
    const size_t room = static_cast<size_t>(grid.CandidateRoom(limit));
    if (ws.candidates.size() < room) ws.candidates.resize(room);
    FlockNeighbourGrid::Candidate* candidates = ws.candidates.data();
    // The agents go in list order, as in the plain loop: the random draws of coincident pairs are one
    // sequence. Working in place is the same as the plain loop's copy-out/copy-back: the separation of agent
    // i reads only the positions of the other records, which no step changes.
    for (int i = 0; i < count; ++i) {
        FishBehaviour& a = behaviours[static_cast<size_t>(i)];
        const int found = grid.Collect(a.currentPos, a.radius * a.distFromNeighbour, i, limit, candidates);
        if (found < 0) {
            SteerAgent(a, separationScale, forceGroupAreaDestination, [&](const FishBehaviour& agent) {
                return Separate(agent, behaviours, count, i, rng);
            });
        } else {
            SteerAgent(a, separationScale, forceGroupAreaDestination, [&](const FishBehaviour& agent) {
                const float R = agent.radius * agent.distFromNeighbour;
                SeparationSum acc;
                for (int k = 0; k < found; ++k) VisitRecord(agent.currentPos, candidates[k].pos, R, rng, acc);
                return FinishSeparation(agent, acc);
            });
        }
    }
}

void FlockMain::Calculate(std::vector<FishBehaviour>& behaviours, float separationScale,
                          bool forceGroupAreaDestination, Rng& rng) {
    FlockWorkspace ws;
    Calculate(behaviours, separationScale, forceGroupAreaDestination, rng, ws);
}

}  // namespace dive

#pragma once
// Neighbour search for the flock worker's separation term: a uniform grid over the records that can be
// anybody's neighbour (even positions of the list, finite positions). It only narrows down which records the
// separation loop visits; the visit itself stays the plain loop's own code, in the plain loop's order, so
// every result is unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "marine/fish_behaviour.hpp"
#include "marine/flock_simd.hpp"

namespace dive {

class FlockNeighbourGrid {
public:
    struct Candidate {
        int index;  // position of the record in the request's list
        Vec3 pos;   // its currentPos, bit for bit
    };
    // A filed record, in cell order: its position and its index in the list, four slots to a cache line.
    struct alignas(16) Slot {
        float x, y, z;
        int id;
    };

    // Files every even-indexed record with a finite position. `cellSize` is the wanted cell edge along y
    // and z, `xShare` times that along x (cells laid out along x make one row of slots, so a search that
    // spans fewer of them along y and z reads fewer rows); the grid takes larger cells when the school is
    // spread so thin that the wanted size would need too many of them.
    void Build(std::span<const FishBehaviour> agents, float cellSize, float xShare = 1.0f);
    // The same from the positions of the even records as arrays: entry k is record 2k.
    void Build(const float* xs, const float* ys, const float* zs, size_t even, float cellSize,
               float xShare = 1.0f);

    // The records j != index, j even, that the plain loop might act on for an agent at p with separation
    // distance R: every j with |p - pos_j| < R (counted neighbours) or |p - pos_j| <= 0 (coincident: a random
    // offset is drawn), as a superset, sorted by j, each once, written to `out` (room for
    // CandidateRoom(limit) entries). Returns their count, or -1 when the agent is better served by the plain
    // loop: R is infinite, or the candidates run past `limit` (a crowd so dense that the plain loop costs no
    // more).
    int Collect(Vec3 p, float R, int index, int limit, Candidate* out) const;

    // Collect for `count` agents of a block at once (their positions and separation distances as arrays
    // with room for three more entries, list indices firstIndex on), their candidates back to back in `out`
    // and each one's count, or -1, in counts. Returns how many agents it did: fewer when `capacity`, at least
    // CandidateRoom(limit), might not hold the next one's. `limit` is at least 32, which the room relies on.
    int CollectBlock(const float* xs, const float* ys, const float* zs, const float* R, int firstIndex,
                     int count, int limit, Candidate* out, int capacity, int* counts) const;

    int PointCount() const { return points_; }
    int CandidateRoom(int limit) const { return points_ + limit + 8; }
    double CellSize() const { return cell_; }
    // How many records share a cell with a record, on average over the records: how crowded the cells are.
    double RecordsPerCell() const { return crowding_; }

private:
    static constexpr int kPad = 4;

    // Cell coordinate along an axis, clamped to the grid; monotone in v.
    int AxisCell(double v, int axis) const {
        double c = (v - min_[axis]) * inv_[axis];
        if (!(c > 0)) return 0;
        if (c >= top_[axis]) return dims_[axis] - 1;
        return static_cast<int>(c);  // truncation is floor here: c > 0
    }
    // AxisCell for a finite v, without branches: the records' own cells, one per record at build time.
    int FiledCell(double v, int axis) const {
        return static_cast<int>(std::min(std::max((v - min_[axis]) * inv_[axis], 0.0), top_[axis]));
    }
    // The cell box an agent's search covers. 1: c0..c1 and the squared reach for the filter; 0: nothing can
    // be near; -1: unbounded (infinite R).
    int SearchBox(Vec3 p, float R, int c0[3], int c1[3], float& reach2) const;
    // Sorts the candidates by index and drops repeats and the agent itself; returns how many are left.
    static int Finish(Candidate* out, int n, int index);

    int points_ = 0;
    double min_[3] = {0, 0, 0};
    double cell_ = 1;  // the edge along y and z
    double edge_[3] = {1, 1, 1}, inv_[3] = {1, 1, 1};
    double crowding_ = 0;
    double nearReach3_ = 0, nearReach2_ = 0;  // reaches up to these search 3 or 2 cells along each axis
    int dims_[3] = {0, 0, 0};
    double top_[3] = {0, 0, 0};   // dims - 1, as a double
    double inv2_[3] = {2, 2, 2};  // 2 / cell edge: half cells per unit
    double top2_[3] = {1, 1, 1};  // 2 dims - 1: the last half cell
    std::vector<int> starts_;     // per cell (x fastest, then y, then z) + 1: first slot of the cell
    std::vector<Slot> slots_;
    std::vector<int> cellOf_, pending_;            // build scratch: cells and list indices
    std::vector<float> filedX_, filedY_, filedZ_;  // and positions of the records filed
};

}  // namespace dive

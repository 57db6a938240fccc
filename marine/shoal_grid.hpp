#pragma once
// Finds the fish of a shoal that may lie within reach of a point, without looking at every fish: positions are
// filed into cells one unit wide, rebuilt once a frame, and a query reads the cells its reach box overlaps. Fish
// keep moving after the build; the caller widens the reach by how far any fish has moved since, so no fish within
// the true reach is ever missed. The caller then tests the real distance, so results match a plain loop exactly.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/math/vec.hpp"

namespace dive {

class ShoalGrid {
public:
    // Files the points; non-finite points are left out (they are within reach of nothing).
    void build(std::span<const Vec3> points);
    // Appends to `out` the index of every filed point whose cell overlaps the box p +- reach, in no set order.
    void gather(Vec3 p, float reach, std::vector<uint32_t>& out) const;
    size_t cellCount() const { return cells_; }

private:
    struct Slot {
        uint64_t key = kEmpty;
        uint32_t begin = 0, end = 0;
    };
    static constexpr uint64_t kEmpty = ~uint64_t{0};
    static int cellOf(float v);
    static uint64_t keyOf(int x, int y, int z);
    const Slot* findSlot(uint64_t key) const;

    std::vector<Slot> table_;  // open addressing, power-of-two size
    // (cell key, point index), sorted: the points grouped by cell, by index within a cell. Last frame's order is
    // the starting point of the next sort, and fish seldom change cells, so the sort has little to do.
    std::vector<std::pair<uint64_t, uint32_t>> filed_;
    size_t live_ = 0;  // filed points with a finite position, at the front of filed_
    size_t cells_ = 0;
};

}  // namespace dive

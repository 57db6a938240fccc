#include "marine/shoal_grid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace dive {

namespace {
// Cells along each axis are clamped to 21 bits; far-out points share the edge cells, which only costs time.
constexpr int kCellLimit = 1 << 20;

uint64_t mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return k;
}

bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

int ShoalGrid::cellOf(float v) {
    const float c = std::floor(v);
    if (!(c > -static_cast<float>(kCellLimit))) return -kCellLimit;
    if (!(c < static_cast<float>(kCellLimit - 1))) return kCellLimit - 1;
    return static_cast<int>(c);
}

uint64_t ShoalGrid::keyOf(int x, int y, int z) {
    auto u = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + kCellLimit)); };
    return u(x) | (u(y) << 21) | (u(z) << 42);
}

void ShoalGrid::build(std::span<const Vec3> points) {
    const size_t n = points.size();
    // Refile in last frame's order when the point set is the same size, else from scratch.
    if (filed_.size() != n) {
        filed_.resize(n);
        for (size_t i = 0; i < n; ++i) filed_[i].second = static_cast<uint32_t>(i);
    }
    for (auto& [key, i] : filed_) {
        const Vec3 p = points[i];
        key = finite(p) ? keyOf(cellOf(p.x), cellOf(p.y), cellOf(p.z)) : kEmpty;
    }
    size_t descents = 0;
    for (size_t i = 1; i < n; ++i) descents += filed_[i] < filed_[i - 1];
    // Nearly sorted (the usual frame: a few fish crossed into a neighbouring cell) takes an insertion sort, about
    // one pass; anything else a full sort.
    if (descents * 64 > n) std::sort(filed_.begin(), filed_.end());
    for (size_t i = 1; descents > 0 && i < n; ++i) {
        auto v = filed_[i];
        size_t j = i;
        while (j > 0 && v < filed_[j - 1]) {
            filed_[j] = filed_[j - 1];
            --j;
        }
        filed_[j] = v;
    }
    size_t live = n;
    while (live > 0 && filed_[live - 1].first == kEmpty) --live;
    cells_ = 0;
    for (size_t i = 0; i < live; ++i)
        if (i == 0 || filed_[i].first != filed_[i - 1].first) ++cells_;
    const size_t size = std::bit_ceil(std::max<size_t>(16, cells_ * 2));
    table_.assign(size, Slot{});
    const uint64_t mask = size - 1;
    for (size_t i = 0; i < live;) {
        const uint64_t key = filed_[i].first;
        size_t j = i + 1;
        while (j < live && filed_[j].first == key) ++j;
        uint64_t h = mix(key) & mask;
        while (table_[h].key != kEmpty) h = (h + 1) & mask;
        table_[h] = Slot{key, static_cast<uint32_t>(i), static_cast<uint32_t>(j)};
        i = j;
    }
    live_ = live;
}

const ShoalGrid::Slot* ShoalGrid::findSlot(uint64_t key) const {
    const uint64_t mask = table_.size() - 1;
    for (uint64_t h = mix(key) & mask;; h = (h + 1) & mask) {
        const Slot& s = table_[h];
        if (s.key == key) return &s;
        if (s.key == kEmpty) return nullptr;
    }
}

void ShoalGrid::gather(Vec3 p, float reach, std::vector<uint32_t>& out) const {
    if (cells_ == 0 || !finite(p) || !std::isfinite(reach)) return;
    const int x0 = cellOf(p.x - reach), x1 = cellOf(p.x + reach);
    const int y0 = cellOf(p.y - reach), y1 = cellOf(p.y + reach);
    const int z0 = cellOf(p.z - reach), z1 = cellOf(p.z + reach);
    const uint64_t box = uint64_t(x1 - x0 + 1) * uint64_t(y1 - y0 + 1) * uint64_t(z1 - z0 + 1);
    if (box > cells_) {
        // A reach wider than the shoal: every filed point is a candidate.
        for (size_t i = 0; i < live_; ++i) out.push_back(filed_[i].second);
        return;
    }
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (const Slot* s = findSlot(keyOf(x, y, z)))
                    for (uint32_t i = s->begin; i < s->end; ++i) out.push_back(filed_[i].second);
}

}  // namespace dive

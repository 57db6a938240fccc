#pragma once
// The order of the draws within a camera's list, and which neighbours may share one instanced draw.
//
//   order  (compared first)   queue:16 | kind:8 | 0:40                          opaque and mesh-only lists
//                             queue:16 | far-to-near distance:32 | order:16      blended list
//   batch  (compared next)    material id:29 | projected:1 | dithered:1 | mesh id:32 | mirrored:1   mesh draws
//                             texture id:32 | additive:1                         sprite draws
//
// Opaque draws thus group by queue, then by state, so equal mesh and material pairs sit side by side and
// merge; blended draws go far to near within their queue, ties by sorting order. Neighbours merge when their
// kind and batch key are equal.
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dive {

struct SortKey {
    uint64_t order = 0;
    uint64_t batch = 0;

    static uint64_t queueBits(int queue) {
        return static_cast<uint64_t>(std::clamp(queue, 0, 0xffff)) << 48;
    }
    static uint64_t meshBatch(uint32_t materialId, uint32_t meshId, bool mirrored, bool dithered = false,
                              bool projected = false) {
        return (static_cast<uint64_t>(materialId & 0x1fffffffu) << 35) | (uint64_t{projected} << 34) |
               (uint64_t{dithered} << 33) | (static_cast<uint64_t>(meshId) << 1) | (mirrored ? 1u : 0u);
    }
    static uint64_t spriteBatch(uint32_t textureId, bool additive) {
        return (static_cast<uint64_t>(textureId) << 1) | (additive ? 1u : 0u);
    }
    static SortKey opaque(int queue, uint8_t kind, uint64_t batch) {
        return {queueBits(queue) | (static_cast<uint64_t>(kind) << 40), batch};
    }
    static SortKey blended(int queue, float sqrDistance, int sortingOrder, uint64_t batch) {
        // Non-negative floats order as their bit patterns do; inverted, the farthest comes first.
        const float f = std::max(sqrDistance, 0.0f);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);  // std::bit_cast is missing from the browser build's library
        const uint32_t d = ~bits;
        const uint64_t o = static_cast<uint64_t>(std::clamp(sortingOrder + 0x8000, 0, 0xffff));
        return {queueBits(queue) | (static_cast<uint64_t>(d) << 16) | o, batch};
    }
    friend bool operator<(const SortKey& a, const SortKey& b) {
        return a.order != b.order ? a.order < b.order : a.batch < b.batch;
    }
    friend bool operator==(const SortKey& a, const SortKey& b) = default;
};

}  // namespace dive

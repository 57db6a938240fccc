/*
 * Hands out slots from one shared table and pairs each with a generation number. Freed slots are
 * reused last in, first out, before the table grows, and a slot's generation changes on release,
 * which is how a Ref notices that its target is gone.
 */
#include "platform/scene/life.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/log/log.hpp"

namespace dive {
namespace {
std::vector<uint32_t> g_free;
size_t g_live = 0;
}  // namespace

std::vector<uint32_t>& LifeTable::gens() {
    static std::vector<uint32_t> g;
    return g;
}

uint32_t LifeTable::acquire(uint32_t& generation) {
    auto& g = gens();
    uint32_t slot;
    if (!g_free.empty()) {
        slot = g_free.back();
        g_free.pop_back();
    } else {
        slot = static_cast<uint32_t>(g.size());
        // A new slot starts at generation 1 and each release adds 2, so its successive holders get
        // 1, 3, 5.
        g.push_back(1);
    }
    generation = g[slot];
    ++g_live;
    return slot;
}

void LifeTable::release(uint32_t slot) {
    auto& g = gens();
    if (slot >= g.size()) return;
    // Odd generations are live, even ones dead: a stale Ref can never match.
    g[slot] += 2;
    g_free.push_back(slot);
    --g_live;
}

size_t LifeTable::liveCount() { return g_live; }

void fatalEmptyRef(const char* typeName) {
    logError("dereferenced an empty reference to ", typeName,
             " (the target was destroyed or never set in the scene)");
    std::abort();
}

}  // namespace dive

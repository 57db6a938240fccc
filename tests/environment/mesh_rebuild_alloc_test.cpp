// The light curtains and the fog wall are refilled in place every frame: after the first frame nothing is
// allocated, so nothing grows with time.
#include <atomic>
#include <cstdlib>
#include <new>

#include "environment/god_rays.hpp"
#include "environment/underwater_fog.hpp"
#include "light_scene.hpp"

namespace {
// Counts allocations while armed. Replacing the global operator new is the only way to see every one.
std::atomic<bool> g_armed{false};
std::atomic<long> g_allocations{0};
// Out of line, so the compiler does not pair a free() with an operator new it sees through.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t n) {
    if (g_armed.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
// The library's temporary buffers come from the nothrow form: it must pair with the delete below as well.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_armed.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace dive::test {
namespace {

TEST_F(LightSceneTest, RebuildingTheCurtainsAndTheFogWallAllocatesNothing) {
    Load({ViewRig({5, -12, 3}, {15, 40, 0}, 70, {60, 30, 0}),
          json{{"name", "Rays"}, {"components", {{{"type", "GodRays"}, {"fields", {{"sun", "Sun"}}}}}}},
          json{{"name", "Fog"}, {"components", {{{"type", "UnderwaterFog"}}}}}});
    game->frames(2);
    GodRays* rays = Find<GodRays>("Rays");
    UnderwaterFog* fog = Find<UnderwaterFog>("Fog");
    const Vec3* rayData = rays->mf->positions().data();
    const Vec3* fogData = fog->mf->positions().data();
    SceneObject* cam = findObject("Cam");

    g_allocations = 0;
    g_armed = true;
    // A long stretch of frames' worth of rebuilds, the camera wandering so every strip and frame changes.
    for (int i = 0; i < 2000; ++i) {
        cam->setPosition({5.0f + 0.37f * static_cast<float>(i), -12, 3.0f - 0.21f * static_cast<float>(i)});
        rays->Init();
        fog->Init();
    }
    g_armed = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_EQ(rays->mf->positions().data(), rayData);
    EXPECT_EQ(fog->mf->positions().data(), fogData);
    EXPECT_EQ(rays->mf->vertexCount(), GodRays::maxVertices);
    EXPECT_EQ(static_cast<int>(fog->mf->triangles().size()), UnderwaterFog::maxIndices);
    EXPECT_GT(rays->time, 2000 * 0.0f);
}

}  // namespace
}  // namespace dive::test

#pragma once
// The seabed part of a dive site, shared by the physics benchmarks: a 400 x 400 unit heightfield, 60 rock
// meshes sitting on it, and the water volume above.
#include <cmath>
#include <vector>

#include "platform/math/random.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/terrain_collider.hpp"
#include "platform/scene/world.hpp"

namespace dive::bench {

constexpr float kSiteSize = 400.0f;

inline float SeabedHeight(float x, float z) {
    return -34.0f + 6.0f * std::sin(x * 0.031f) * std::cos(z * 0.027f) +
           2.5f * std::sin(x * 0.13f + z * 0.11f) + 0.02f * z;
}

// Clears the world and builds the seabed with `samples` heights per side, the rocks (placed by rng) and the
// water.
inline void BuildSeabedSite(int samples, Rng& rng) {
    World::get().clear();
    auto* terrain = createObject("Seabed")->addComponent<TerrainCollider>();
    std::vector<float> h(static_cast<size_t>(samples) * static_cast<size_t>(samples));
    const float cell = kSiteSize / float(samples - 1);
    for (int z = 0; z < samples; ++z)
        for (int x = 0; x < samples; ++x)
            h[static_cast<size_t>(z * samples + x)] =
                SeabedHeight(-kSiteSize / 2 + x * cell, -kSiteSize / 2 + z * cell);
    terrain->setHeights(samples, samples, std::move(h));
    terrain->setSize(kSiteSize, kSiteSize);
    terrain->setOrigin({-kSiteSize / 2, 0, -kSiteSize / 2});

    // Rocks: small closed meshes sitting on the bed.
    const std::vector<Vec3> v{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.2f, 0}};
    const std::vector<int> idx{0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 60; ++i) {
        SceneObject* rock = createObject("Rock");
        const float x = rng.range(-180.0f, 180.0f), z = rng.range(-180.0f, 180.0f);
        rock->setPosition({x, SeabedHeight(x, z), z});
        rock->setLocalScale(Vec3::one() * rng.range(0.8f, 4.5f));
        rock->addComponent<MeshCollider>()->setMesh(v, idx);
    }
    SceneObject* water = createObject("Water");
    water->setTag("Water");
    water->setLayer(4);
    water->setPosition({0, -60, 0});
    auto* wb = water->addComponent<BoxCollider>();
    wb->setSize({kSiteSize, 120, kSiteSize});
    wb->setTrigger(true);
}

}  // namespace dive::bench

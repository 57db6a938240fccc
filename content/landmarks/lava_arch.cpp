#include "content/landmarks/lava_arch.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/landmarks/pieces.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {
REEFDIVE_COMPONENT(LavaArch);

namespace {

RockSkin basalt() {
    RockSkin s;
    s.rock = Color::hex(0x35302d);
    s.dark = Color::hex(0x141211);
    // Sparse life on the cold rock: pale barnacles, a little rust-red and green algae.
    s.crust = {Color::hex(0x8a8474), Color::hex(0x7a3b2c), Color::hex(0x4e6a3a)};
    s.crustShare = 0.25f;
    return s;
}

}  // namespace

MeshPtr buildLavaArch(int seed, float span, float height, float thickness, float sink, LandmarkDetail detail) {
    const bool near = detail == LandmarkDetail::Near;
    const float s = static_cast<float>(seed % 1000) * 3.7f;
    // The arch's line: a rounded crown on legs that flare into the ground, wandering a little sideways.
    const int points = near ? 28 : 12;
    std::vector<Vec3> path;
    std::vector<float> radii;
    for (int i = 0; i < points; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(points - 1);
        const float x = (t - 0.5f) * span;
        const float rise = std::pow(std::max(0.0f, std::sin(kPi * t)), 0.7f);
        const float y = -sink + (height + sink) * rise;
        const float z = (perlinNoise(s + t * 2.5f, 4.0f) - 0.5f) * span * 0.25f;
        path.push_back({x * (1.0f - 0.1f * rise), y, z});
        // Thick feet, a thinner crown, and a bulge or two where the rock resisted.
        const float leg = 1.0f + 0.9f * (1.0f - rise) * (1.0f - rise);
        radii.push_back(thickness * leg * (0.85f + 0.3f * perlinNoise(s + 9.0f + t * 4.0f, 1.0f)));
    }
    LowPolyBuilder b;
    addRockTube(b, path, radii, near ? 18 : 7, near ? 1.0f : 4.5f, near ? 0.28f : 0.12f, s, basalt());
    return b.build(near ? "lava arch" : "lava arch far");
}

MeshPtr buildLavaPillar(int seed, float height, LandmarkDetail detail) {
    const bool near = detail == LandmarkDetail::Near;
    const float s = static_cast<float>(seed % 1000) * 5.3f + 100.0f;
    std::vector<Vec3> path;
    std::vector<float> radii;
    constexpr int kPoints = 6;
    for (int i = 0; i < kPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        path.push_back({(perlinNoise(s + t, 2.0f) - 0.5f) * 2.0f, -2.0f + (height + 2.0f) * t, t * t * height * 0.18f});
        radii.push_back(scalar::lerp(2.4f, 1.1f, t) * (0.85f + 0.3f * perlinNoise(s + 3.0f * t, 7.0f)));
    }
    LowPolyBuilder b;
    addRockTube(b, path, radii, near ? 11 : 6, near ? 1.0f : 3.5f, near ? 0.3f : 0.12f, s, basalt());
    return b.build(near ? "lava pillar" : "lava pillar far");
}

void LavaArch::visit(Fields& f) {
    f("seed", seed);
    f("span", span);
    f("height", height);
    f("thickness", thickness);
    f("pillars", pillars);
    f("pillarHeight", pillarHeight);
    f("farDistance", farDistance);
}

void LavaArch::created() {
    span = std::clamp(span, 4.0f, 80.0f);
    height = std::clamp(height, 2.0f, 60.0f);
    thickness = std::clamp(thickness, 0.5f, 10.0f);
    pillars = std::clamp(pillars, 0, 12);
    SceneObject& self = object();
    // Stand on the ground: the object goes down to the seabed under it; the feet reach below the lowest ground
    // under either of them.
    const SeabedTerrain* ground = SeabedTerrain::active();
    const Vec3 at = self.position();
    const Vec3 right = self.rotation() * Vec3::right();
    float base = at.y, sink = 3.0f;
    if (ground) {
        base = ground->field().heightAt(at.x, at.z);
        const Vec3 a = at + right * (span * 0.5f), b = at - right * (span * 0.5f);
        sink += base - std::min(ground->field().heightAt(a.x, a.z), ground->field().heightAt(b.x, b.z));
        self.setPosition({at.x, base, at.z});
    }
    if (!getComponent<RenderGroup>()) self.addComponent<RenderGroup>();
    // The near meshes collide: the far ones would do, but the difference shows as fish brushing into rock.
    auto addPiece = [&self](const std::string& name, Vec3 local, float yaw, const MeshPtr& near, const MeshPtr& far,
                            float distance) {
        landmark::place(self, {name, near, far, distance, landmark::Solid::Mesh}, self.localToWorldPoint(local),
                        self.rotation() * Quat::euler(0, yaw, 0));
    };
    addPiece("Arch", {}, 0.0f, buildLavaArch(seed, span, height, thickness, sink, LandmarkDetail::Near),
             buildLavaArch(seed, span, height, thickness, sink, LandmarkDetail::Far), farDistance);

    // Pillars stand off to either side of the arch, shared between them by twos so they draw instanced.
    Rng rng(static_cast<uint64_t>(seed) * 2654435761u + 7u);
    const MeshPtr pillarNear[2] = {buildLavaPillar(seed, pillarHeight, LandmarkDetail::Near),
                                   buildLavaPillar(seed + 1, pillarHeight * 0.7f, LandmarkDetail::Near)};
    const MeshPtr pillarFar[2] = {buildLavaPillar(seed, pillarHeight, LandmarkDetail::Far),
                                  buildLavaPillar(seed + 1, pillarHeight * 0.7f, LandmarkDetail::Far)};
    for (int i = 0; i < pillars; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float along = rng.range(-0.6f, 0.6f) * span;
        const float out = side * rng.range(0.5f, 1.0f) * span;
        Vec3 local{along, 0.0f, out};
        if (ground) {
            const Vec3 w = self.localToWorldPoint(local);
            local.y = ground->field().heightAt(w.x, w.z) - base;
        }
        addPiece("Pillar " + std::to_string(i), local, rng.range(0.0f, 360.0f), pillarNear[i % 2], pillarFar[i % 2],
                 farDistance * 0.7f);
    }
}

}  // namespace dive

#include "content/landmarks/dropoff_wall.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/landmarks/pieces.hpp"
#include "content/seabed/seabed_terrain.hpp"
#include "platform/log/log.hpp"
#include "platform/math/noise.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/render_group.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {
REEFDIVE_COMPONENT(DropOffWall);

namespace {

RockSkin reefRock(float crust) {
    RockSkin s;
    s.rock = Color::hex(0x7a6c5c);
    s.dark = Color::hex(0x2e2a30);
    // Encrusting corals, sponges and algae in the warm water's colours, as they look on living rock: dusky and
    // mixed with the stone, not paint (pure hues face by face made the rock look like sweets).
    s.crust = {Color::hex(0xa8707e), Color::hex(0x7e6690), Color::hex(0xb07e56), Color::hex(0xb4a060),
               Color::hex(0x6a8a6c), Color::hex(0x9a5a50)};
    s.crustShare = crust;
    return s;
}

}  // namespace

MeshPtr buildReefButtress(int seed, float depth, float radius, LandmarkDetail detail) {
    const bool near = detail == LandmarkDetail::Near;
    const float s = static_cast<float>(seed % 1000) * 4.1f + 50.0f;
    // From the foot up: a column that swells into an overhanging lip, then a low dome on top.
    std::vector<Vec3> path;
    std::vector<float> radii;
    constexpr int kPoints = 9;
    for (int i = 0; i < kPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        const float y = -depth * (1.0f - t) + (t > 0.9f ? (t - 0.9f) * 20.0f : 0.0f);
        path.push_back({(perlinNoise(s + t * 1.5f, 3.0f) - 0.5f) * radius, y, t * radius * 0.6f});
        const float lip = 1.0f + 0.45f * scalar::smoothStep(0.0f, 1.0f, (t - 0.6f) / 0.3f);
        const float top = t > 0.9f ? scalar::lerp(1.0f, 0.45f, (t - 0.9f) / 0.1f) : 1.0f;
        radii.push_back(radius * lip * top * (0.85f + 0.3f * perlinNoise(s + t * 3.0f, 11.0f)));
    }
    LowPolyBuilder b;
    addRockTube(b, path, radii, near ? 12 : 6, near ? std::max(1.4f, depth / 28.0f) : depth / 6.0f,
                near ? 0.3f : 0.12f, s, reefRock(0.4f));
    return b.build(near ? "reef buttress" : "reef buttress far");
}

MeshPtr buildReefPinnacle(int seed, float height, float radius, LandmarkDetail detail) {
    const bool near = detail == LandmarkDetail::Near;
    const float s = static_cast<float>(seed % 1000) * 6.7f + 300.0f;
    std::vector<Vec3> path;
    std::vector<float> radii;
    constexpr int kPoints = 10;
    for (int i = 0; i < kPoints; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kPoints - 1);
        path.push_back({(perlinNoise(s + t * 2.0f, 1.0f) - 0.5f) * radius * 1.5f, height * t,
                        (perlinNoise(s - t * 2.0f, 5.0f) - 0.5f) * radius * 1.5f});
        // Wide at the foot, waisted, and a broad crown where the coral grows toward the light.
        const float waist = 1.0f - 0.35f * std::sin(kPi * scalar::clamp01((t - 0.15f) / 0.7f));
        const float crown = t > 0.85f ? scalar::lerp(1.15f, 0.5f, (t - 0.85f) / 0.15f) : 1.0f + 0.15f * scalar::clamp01((t - 0.7f) / 0.15f);
        radii.push_back(radius * waist * crown * (1.0f + 0.4f * (1.0f - t) * (1.0f - t)));
    }
    LowPolyBuilder b;
    addRockTube(b, path, radii, near ? 14 : 7, near ? std::max(1.5f, height / 45.0f) : height / 12.0f,
                near ? 0.3f : 0.12f, s, reefRock(0.5f));
    return b.build(near ? "reef pinnacle" : "reef pinnacle far");
}

void DropOffWall::visit(Fields& f) {
    f("seed", seed);
    f("buttresses", buttresses);
    f("spacing", spacing);
    f("pinnacles", pinnacles);
    f("pinnacleOffset", pinnacleOffset);
    f("farDistance", farDistance);
}

void DropOffWall::created() {
    const SeabedTerrain* ground = SeabedTerrain::active();
    if (!ground || ground->shape != SeabedShape::DropOff) {
        logWarning("DropOffWall on \"" + object().name() + "\": the seabed has no drop-off to stand on");
        return;
    }
    buttresses = std::clamp(buttresses, 0, 40);
    pinnacles = std::clamp(pinnacles, 0, 8);
    spacing = std::clamp(spacing, 2.0f, 100.0f);
    const Heightfield& field = ground->field();
    const float a = ground->shapeDirection * kDeg2Rad;
    const Vec2 out{std::sin(a), std::cos(a)}, along{out.y, -out.x};
    const Vec2 centre = ground->centre();
    auto heightAt = [&](Vec2 p) { return field.heightAt(p.x, p.y); };
    // The rim along one line out from the centre: the first place where the ground falls a good share as fast
    // as it does where the wall is steepest (below the rim the wall may step over a ledge).
    auto rimOn = [&](Vec2 base) {
        constexpr float kFrom = -30.0f, kTo = 45.0f, kStep = 1.0f;
        std::vector<float> fall;
        for (float s = kFrom; s < kTo; s += kStep)
            fall.push_back(heightAt(base + out * (ground->dropDistance + s)) -
                           heightAt(base + out * (ground->dropDistance + s + 5.0f)));
        const float steepest = *std::max_element(fall.begin(), fall.end());
        size_t i = 0;
        while (i + 1 < fall.size() && fall[i] < 0.35f * steepest) ++i;
        return ground->dropDistance + kFrom + static_cast<float>(i) * kStep + 2.5f;
    };
    const float depth = std::fabs(ground->dropDepth);
    if (!getComponent<RenderGroup>()) object().addComponent<RenderGroup>();
    Rng rng(static_cast<uint64_t>(seed) * 40503u + 11u);
    struct Forms {
        MeshPtr near, far;
    } buttress[3];
    for (int v = 0; v < 3; ++v) {
        const float r = 3.6f + 1.1f * static_cast<float>(v);
        buttress[v] = {buildReefButtress(seed + v, depth * 1.15f, r, LandmarkDetail::Near),
                       buildReefButtress(seed + v, depth * 1.15f, r, LandmarkDetail::Far)};
    }
    const float yaw = ground->shapeDirection;
    for (int i = 0; i < buttresses; ++i) {
        const float offset = (static_cast<float>(i) - static_cast<float>(buttresses - 1) * 0.5f) * spacing +
                             rng.range(-0.25f, 0.25f) * spacing;
        const Vec2 line = centre + along * offset;
        const float rim = rimOn(line);
        const Vec2 foot = line + out * (rim + 2.0f);
        // The top stands a little proud of the reef top behind it, so it reads as a spur from above.
        const float top = heightAt(line + out * (rim - 3.0f)) + rng.range(0.5f, 2.0f);
        const Forms& f = buttress[i % 3];
        landmark::place(object(), {"Buttress " + std::to_string(i), f.near, f.far, farDistance, landmark::Solid::Mesh},
                        {foot.x, top, foot.y}, Quat::euler(0, yaw + rng.range(-25.0f, 25.0f), 0));
    }
    for (int i = 0; i < pinnacles; ++i) {
        const float offset = (static_cast<float>(i) - static_cast<float>(pinnacles - 1) * 0.5f) *
                                 spacing * static_cast<float>(std::max(2, buttresses)) / static_cast<float>(pinnacles + 1) +
                             rng.range(-0.2f, 0.2f) * spacing;
        const Vec2 line = centre + along * offset;
        const float rim = rimOn(line);
        const float reefTop = heightAt(line + out * (rim - 3.0f));
        const Vec2 foot = line + out * (rim + depth * 0.35f + pinnacleOffset);
        const float bottom = heightAt(foot) - 3.0f;
        const float height = std::max(6.0f, reefTop - 5.0f - rng.range(0.0f, 6.0f) - bottom);
        const float radius = rng.range(5.0f, 7.5f);
        const int s = seed + 10 + i;
        landmark::place(object(),
                        {"Pinnacle " + std::to_string(i), buildReefPinnacle(s, height, radius, LandmarkDetail::Near),
                         buildReefPinnacle(s, height, radius, LandmarkDetail::Far), farDistance, landmark::Solid::Mesh},
                        {foot.x, bottom, foot.y}, Quat::euler(0, rng.range(0.0f, 360.0f), 0));
    }
}

}  // namespace dive

#include "content/plants/sea_plant_model.hpp"

#include <array>
#include <cmath>
#include <mutex>

#include "content/animals/animal_builder.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(SeaPlantModel);

namespace {

struct Blade {
    Vec2 base;    // across the clump (mesh x, y)
    Vec2 lean;    // where the tip leans to
    float length;  // of the one-unit wave span
    float width;   // half width at its broadest
    float turn;    // radians: which way the blade's face looks round its axis
};

// A blade as a strip from its base (z = 0.3) toward the tips (z = -0.7), narrowing to a point.
void blade(AnimalBuilder& b, const Blade& bl, int segments, Color base, Color tip) {
    std::vector<Vec3> left, right;
    std::vector<Color> colors;
    // Width across the face; the face itself looks mostly along x, the axis the wave swings.
    const Vec3 across{std::sin(bl.turn), std::cos(bl.turn), 0.0f};
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 centre{bl.base.x + bl.lean.x * t * t, bl.base.y + bl.lean.y * t * t, 0.3f - bl.length * t};
        const float w = i == segments ? 0.0f : bl.width * (0.55f + 0.45f * std::sin(kPi * (0.15f + 0.7f * t)));
        left.push_back(centre - across * w);
        right.push_back(centre + across * w);
        colors.push_back(mixColor(base, tip, t));
    }
    for (int i = 0; i < segments; ++i) {
        const Color cs[] = {colors[static_cast<size_t>(i)], colors[static_cast<size_t>(i)], colors[static_cast<size_t>(i + 1)],
                            colors[static_cast<size_t>(i + 1)]};
        if (i + 1 == segments) {
            const Vec3 tri[] = {left[static_cast<size_t>(i)], right[static_cast<size_t>(i)], left[static_cast<size_t>(i + 1)]};
            b.sheet(tri, cs);
        } else {
            const Vec3 quad[] = {left[static_cast<size_t>(i)], right[static_cast<size_t>(i)], right[static_cast<size_t>(i + 1)],
                                 left[static_cast<size_t>(i + 1)]};
            b.sheet(quad, cs);
        }
    }
}

}  // namespace

MeshPtr buildSeaPlantMesh(SeaPlantKind kind) {
    AnimalBuilder b;
    // A fixed generator: every plant of a kind shares one mesh, and builds are repeatable.
    Rng rng(kind == SeaPlantKind::Kelp ? 11 : 23);
    switch (kind) {
        case SeaPlantKind::Kelp:
            for (int i = 0; i < 5; ++i) {
                const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
                blade(b, {{0.05f * std::cos(a), 0.05f * std::sin(a)}, {rng.range(-0.12f, 0.12f), rng.range(-0.12f, 0.12f)},
                          rng.range(0.7f, 1.0f), rng.range(0.045f, 0.06f), rng.range(-0.7f, 0.7f)},
                      5, Color{0.3f, 0.26f, 0.1f, 1}, Color{0.58f, 0.52f, 0.2f, 1});
            }
            break;
        case SeaPlantKind::Seagrass:
            for (int i = 0; i < 8; ++i) {
                const float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
                blade(b, {{0.07f * std::cos(a), 0.07f * std::sin(a)}, {rng.range(-0.2f, 0.2f), rng.range(-0.2f, 0.2f)},
                          rng.range(0.55f, 1.0f), rng.range(0.018f, 0.026f), rng.range(-1.2f, 1.2f)},
                      4, Color{0.16f, 0.32f, 0.1f, 1}, Color{0.42f, 0.62f, 0.2f, 1});
            }
            break;
        case SeaPlantKind::SeaFan: {
            // Upright in the x-y plane, facing along z: a fan of a dozen wedges over a short stalk.
            const Color deep{0.45f, 0.08f, 0.38f, 1}, rim{0.78f, 0.3f, 0.62f, 1};
            std::vector<Vec3> fan{{0, 0.12f, 0}};
            std::vector<Color> colors{deep};
            for (int i = 0; i <= 12; ++i) {
                const float a = kPi * (0.08f + 0.84f * static_cast<float>(i) / 12.0f);
                const float r = 0.5f + 0.06f * std::sin(static_cast<float>(i) * 2.3f);
                fan.push_back({r * 0.9f * std::cos(a), 0.12f + r * std::sin(a), 0.0f});
                colors.push_back(rim);
            }
            b.sheet(fan, colors);
            b.spike({0, 0, 0}, {0, 0.16f, 0}, 0.02f, deep, 4);
            break;
        }
    }
    // Kelp and seagrass bend with the wave beyond their resting outline.
    return b.build(std::string("sea plant ") + kSeaPlantKindNames[static_cast<int>(kind)],
                   kind == SeaPlantKind::SeaFan ? 0.0f : 0.16f);
}

MeshPtr seaPlantMesh(SeaPlantKind kind) {
    static std::mutex lock;
    static std::array<std::weak_ptr<Mesh>, 3> cache;
    std::lock_guard guard(lock);
    auto& slot = cache[static_cast<size_t>(kind)];
    if (MeshPtr m = slot.lock()) return m;
    MeshPtr m = buildSeaPlantMesh(kind);
    slot = m;
    return m;
}

namespace {
MaterialPtr plantMaterial(bool swaying) {
    static std::mutex lock;
    static std::weak_ptr<Material> wave, still;
    std::lock_guard guard(lock);
    auto& slot = swaying ? wave : still;
    if (MaterialPtr m = slot.lock()) return m;
    auto m = std::make_shared<Material>(swaying ? "Fish" : "Lit");
    m->name = swaying ? "swaying plant" : "sea fan";
    m->cull = CullMode::Off;  // single-sheet blades, seen from both sides
    slot = m;
    return m;
}

ClipDef rockClip() {
    ClipDef c;
    c.name = "rock";
    c.wrap = ClipWrap::Loop;
    c.length = 5.0f;
    c.relative = true;
    c.interpolation = ClipInterpolation::Smooth;
    ClipTrack t;
    t.target = "Fan";
    t.rotation = {{0.0f, {-4, 0, -1}}, {2.5f, {5, 0, 2}}, {5.0f, {-4, 0, -1}}};
    c.tracks.push_back(t);
    return c;
}
}  // namespace

void SeaPlantModel::visit(Fields& f) {
    f.enumField("kind", kind, kSeaPlantKindNames);
    f("tint", tint);
}

void SeaPlantModel::created() {
    SceneObject& self = object();
    const bool swaying = kind != SeaPlantKind::SeaFan;
    SceneObject* part = createObject(swaying ? "Blades" : "Fan", &self);
    part->setLayer(self.layer());
    if (swaying) {
        // The wave runs from z = 0.3 toward -z: turned so that -z points up, with the base on the origin.
        part->setLocalRotation(Quat::euler(90, 0, 0));
        part->setLocalPosition({0, 0.3f, 0});
    }
    auto* r = part->addComponent<MeshRenderer>();
    r->mesh = seaPlantMesh(kind);
    r->material = plantMaterial(swaying);
    r->castShadows = false;
    // The wave reads its rate from the tint's alpha (tenths of beats a second) and its phase from the same
    // number: slow, and a little different for every plant.
    r->color = Color{tint.r, tint.g, tint.b, swaying ? random::range(0.025f, 0.045f) : 1.0f};
    if (!swaying) {
        auto* player = self.getComponent<ClipPlayer>();
        if (!player) player = self.addComponent<ClipPlayer>();
        if (!player->state("rock")) player->addClip(rockClip());
        if (player->clip.empty()) player->clip = "rock";
    }
}

}  // namespace dive

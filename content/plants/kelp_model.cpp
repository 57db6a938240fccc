#include "content/plants/kelp_model.hpp"

#include <cmath>
#include <mutex>

#include "content/animals/animal_builder.hpp"
#include "platform/math/random.hpp"
#include "platform/math/scalar.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(KelpModel);

namespace {

struct Blade {
    Vec2 base;     // across the clump (mesh x, y)
    Vec2 lean;     // where the tip leans to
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
    for (size_t i = 0; i + 1 < left.size(); ++i) {
        const Color cs[] = {colors[i], colors[i], colors[i + 1], colors[i + 1]};
        if (i + 2 == left.size()) {
            const Vec3 tri[] = {left[i], right[i], left[i + 1]};
            b.sheet(tri, cs);
        } else {
            const Vec3 quad[] = {left[i], right[i], right[i + 1], left[i + 1]};
            b.sheet(quad, cs);
        }
    }
}

MaterialPtr kelpMaterial() {
    static std::mutex lock;
    static std::weak_ptr<Material> cache;
    std::lock_guard guard(lock);
    if (MaterialPtr m = cache.lock()) return m;
    auto m = std::make_shared<Material>("Fish");
    m->name = "kelp";
    m->cull = CullMode::Off;  // single-sheet blades, seen from both sides
    cache = m;
    return m;
}

}  // namespace

MeshPtr buildKelpMesh() {
    AnimalBuilder b;
    // A fixed generator: every clump shares one mesh, and builds are repeatable.
    Rng rng(11);
    for (int i = 0; i < 5; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
        blade(b, {{0.05f * std::cos(a), 0.05f * std::sin(a)}, {rng.range(-0.12f, 0.12f), rng.range(-0.12f, 0.12f)},
                  rng.range(0.7f, 1.0f), rng.range(0.045f, 0.06f), rng.range(-0.7f, 0.7f)},
              5, Color{0.3f, 0.26f, 0.1f, 1}, Color{0.58f, 0.52f, 0.2f, 1});
    }
    // The blades bend with the wave beyond their resting outline.
    return b.build("kelp", 0.16f);
}

MeshPtr kelpMesh() {
    static std::mutex lock;
    static std::weak_ptr<Mesh> cache;
    std::lock_guard guard(lock);
    if (MeshPtr m = cache.lock()) return m;
    MeshPtr m = buildKelpMesh();
    cache = m;
    return m;
}

void KelpModel::visit(Fields& f) { f("tint", tint); }

void KelpModel::created() {
    SceneObject& self = object();
    SceneObject* blades = createObject("Blades", &self);
    blades->setLayer(self.layer());
    // The wave runs from z = 0.3 toward -z: turned so that -z points up, with the bases on the origin.
    blades->setLocalRotation(Quat::euler(90, 0, 0));
    blades->setLocalPosition({0, 0.3f, 0});
    auto* r = blades->addComponent<MeshRenderer>();
    r->mesh = kelpMesh();
    r->material = kelpMaterial();
    r->castShadows = false;
    // The wave reads its rate from the tint's alpha (tenths of beats a second) and its phase from the same
    // number: slow, and a little different for every clump.
    r->color = Color{tint.r, tint.g, tint.b, random::range(0.025f, 0.045f)};
}

}  // namespace dive

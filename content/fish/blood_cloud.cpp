/*
 * Spawns a handful of soft sprites under its object, then spreads, swells and fades them as the
 * cloud ages. created() makes the puffs fully transparent and gives each its own drift and scale;
 * update() derives their opacity and size from the age, and moves them by the frame time.
 */
#include "content/fish/blood_cloud.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/math/random.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/render/texture.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(BloodCloud);

namespace {

// A soft round blot, dense in the middle and ragged at the rim, shared by every cloud.
TexturePtr bloodTexture() {
    static std::mutex lock;
    static std::weak_ptr<Texture> cache;
    std::lock_guard guard(lock);
    if (TexturePtr t = cache.lock()) return t;
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>(kSize, kSize, "blood");
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float a = std::atan2(v, u);
            // Two sine waves make the edge uneven. The rim stays between 0.62 and 0.98, so the
            // blot fades out inside the square.
            const float rim = 0.8f + 0.12f * std::sin(a * 5.0f) + 0.06f * std::sin(a * 9.0f + 1.3f);
            const float d = std::sqrt(u * u + v * v) / rim;
            const float alpha = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smoothstep takes the hard crease out of the linear fade at the centre and the rim.
            t->setPixel(x, y, Color{1, 1, 1, alpha * alpha * (3 - 2 * alpha)});
        }
    t->wrap = TextureWrap::Clamp;
    t->markChanged();
    cache = t;
    return t;
}

}  // namespace

void BloodCloud::visit(Fields& f) {
    f("lifetime", lifetime);
    f("puffs", puffs);
    f("size", size);
    f("growth", growth);
}

void BloodCloud::created() {
    const TexturePtr tex = bloodTexture();
    // Zero or a negative count still gives one puff.
    const int n = std::clamp(puffs, 1, 32);
    for (int i = 0; i < n; ++i) {
        SceneObject* o = createObject("Puff", &object());
        o->setLocalPosition(random::insideUnitSphere() * size * 0.5f);
        auto* s = o->addComponent<SpriteRenderer>();
        s->sprite.texture = tex;
        s->color = Color{0.45f, 0.02f, 0.03f, 0.0f};
        s->size = {size, size};
        puffs_.push_back({o, s, random::insideUnitSphere() * 0.3f, random::range(0.8f, 1.25f)});
    }
}

void BloodCloud::update() {
    age_ += time::frameSeconds();
    const float t = std::clamp(age(), 0.0f, 1.0f);
    // Quick to bloom, slow to fade.
    const float opacity = std::min(1.0f, t * 8.0f) * (1.0f - t) * (1.0f - t) * 0.85f;
    // Growth slows towards the end: with growth 3, half time already gives 2.5.
    const float grown = 1.0f + (growth - 1.0f) * (1.0f - (1.0f - t) * (1.0f - t));
    for (Puff& p : puffs_) {
        SceneObject* o = p.object.get();
        // A puff whose object is gone is passed over before its sprite is touched.
        if (!o) continue;
        o->setLocalPosition(o->localPosition() + p.drift * time::frameSeconds());
        const float s = size * grown * p.scale;
        p.sprite->size = {s, s};
        p.sprite->color.a = opacity;
    }
}

}  // namespace dive

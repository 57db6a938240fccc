/*
 * Fills a box round the object with drifting sprites: once, on creation, it makes a child object
 * for each speck, draws its place, size and motion at random and leaves the movement to
 * RandomMotion.
 */
#include "marine/drifting_motes.hpp"

#include <algorithm>

#include "content/particles/mote_texture.hpp"
#include "marine/random_motion.hpp"
#include "platform/math/random.hpp"
#include "platform/render/sprite_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"

namespace dive {

REEFDIVE_COMPONENT(DriftingMotes);

void DriftingMotes::visit(Fields& f) {
    f("count", count);
    f("extents", extents);
    f("size", size);
    f("color", color);
    f("wander", wander);
    f("frequency", frequency);
}

void DriftingMotes::created() {
    const TexturePtr tex = moteTexture();
    // A count from the scene outside 0 to 5000 is clamped, so a negative one makes no specks.
    const int n = std::clamp(count, 0, 5000);
    for (int i = 0; i < n; ++i) {
        SceneObject* o = createObject("Mote", &object());
        o->setLayer(object().layer());
        // Placed before the wobble is added: RandomMotion takes its resting place when it is enabled.
        o->setLocalPosition({random::range(-extents.x, extents.x), random::range(-extents.y, extents.y),
                             random::range(-extents.z, extents.z)});
        auto* s = o->addComponent<SpriteRenderer>();
        s->sprite.texture = tex;
        const float k = random::range(0.6f, 1.4f);
        s->size = {size * k, size * k};
        s->color = color;
        auto* m = o->addComponent<RandomMotion>();
        m->positionAmplitude = wander * random::range(0.5f, 1.0f);
        m->positionFrequency = frequency * random::range(0.7f, 1.3f);
        // Centred: noise wanders over 0..1, so start half a reach back.
        o->setLocalPosition(o->localPosition() - Vec3::one() * (m->positionAmplitude * RandomMotion::fbmNorm * 0.5f));
        // RandomMotion took its resting place when it was added, before the shift above, so it
        // must be given the shifted one or the wobble would run off centre.
        m->initialPosition = o->localPosition();
    }
}

}  // namespace dive

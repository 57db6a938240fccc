/*
 * The generator waits for the dive time, counts its own pause down, then clones a template and
 * hands each clone its size, drift and animation rate. From there a bubble runs on its own: the
 * random speed drawn at its start sets both how fast it rises and how fast its frames advance.
 * Passing the last frame switches it for good to a fade through the renderer's colour, and once no
 * alpha is left it removes its own object.
 */
#include "environment/bubbles.hpp"

#include <cmath>
#include <string>

#include "core/audio_manager.hpp"
#include "diver/scale_switch.hpp"
#include "environment/view_camera.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/physics_body.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(BubbleGenerator);
REEFDIVE_COMPONENT(Bubbles);

void BubbleGenerator::visit(Fields& f) {
    f("maxCount", maxCount);
    f("minTime", minTime);
    f("maxTime", maxTime);
    f("minSize", minSize);
    f("maxSize", maxSize);
    f("radius", radius);
    f("animSpeed", animSpeed);
    f("forward", forward);
    f("liveTime", liveTime);
    f("delayToActivate", delayToActivate);
    f("time", time);
    f("bubble", bubble);
    f("body", body);
    f("playsound", playsound);
    f.op("Burst", [this] { Burst(); });
}

void BubbleGenerator::update() {
    ScaleSwitch* modes = ScaleSwitch::instance.get();
    const float diveTime = modes ? modes->diveTime : 0.0f;
    // Without a ScaleSwitch the dive time counts as 0, so a positive delay holds the generator
    // back for as long as there is none, and its live time does not run down either.
    if (diveTime < delayToActivate) return;
    const float dt = time::frameSeconds();
    if (liveTime > 0.0f) {
        liveTime -= dt;
        // The rest of this frame's work still runs; the removal waits for the end of the pass.
        if (liveTime <= 0.0f) destroy(this);
    }
    time -= dt;
    if (time >= 0.0f) return;
    Burst();
}

void BubbleGenerator::Burst() {
    if (playsound) AudioManager::Sfx("bubble" + std::to_string(random::range(0, 2)));
    // Drawn before the template check, so a generator without a template tries again after a
    // pause, not on the next frame.
    time = random::range(minTime, maxTime);
    if (maxCount > 0 && !bubble) {
        if (!warned_) logWarning("BubbleGenerator on '", object().path(), "' has no bubble template to release");
        warned_ = true;
        return;
    }
    const PhysicsBody* carrier = nullptr;
    if (SceneObject* b = body.get()) carrier = b->getComponent<PhysicsBody>();
    const SceneObject& self = object();
    for (int i = 0; i < maxCount; ++i) {
        SceneObject* o = clone(bubble);
        if (!o) break;
        o->setActive(true);
        o->setLocalScale(o->localScale() * random::range(minSize, maxSize));
        // A negative x scale mirrors roughly half of the bubbles, so clones of one template look
        // less alike.
        if (random::range(0, 100) >= 51) {
            Vec3 s = o->localScale();
            o->setLocalScale({-s.x, s.y, s.z});
        }
        Bubbles* b = o->getComponent<Bubbles>();
        if (b) {
            if (carrier) {
                const Vec3 v = carrier->velocity();
                b->velocity = {v.x, 0.0f, v.z};
            }
            b->animSpeed = animSpeed;
        }
        o->setPosition(self.position() + random::insideUnitSphere() * radius + self.forward() * forward);
    }
}

void Bubbles::visit(Fields& f) {
    f.enumField("sprites", spriteSet, lightFrameNames());
    f("frame", frame);
    f("minSpeed", minSpeed);
    f("maxSpeed", maxSpeed);
    f("velocity", velocity);
    f("animSpeed", animSpeed);
}

void Bubbles::created() {
    renderer_ = object().getComponent<SpriteRenderer>();
    if (sprites.empty())
        for (const TexturePtr& t : lightFrames(spriteSet)) sprites.push_back(Sprite{t});
}

void Bubbles::start() { speed = random::range(minSpeed, maxSpeed); }

void Bubbles::update() {
    const float dt = time::frameSeconds();
    SceneObject& self = object();
    if (Camera* cam = ActiveViewCamera()) self.lookAt(cam->object().position(), Vec3::up());

    // The rise speed also drives the animation: with animSpeed 1, a speed of 0.05 gives 7.5 frames
    // per second and 0.01 gives 1.5.
    frame += animSpeed * dt * 10.0f * speed * 15.0f;
    const auto n = static_cast<float>(sprites.size());
    SpriteRenderer* sr = renderer_.get();
    // Once past the last sprite the bubble stays on it and fades every frame. (Merely stepping back to the last
    // sprite would fade it only each time the animation crossed the end again: a slow bubble would then linger
    // for many seconds, swelling all the while.)
    if (frame >= n || fading_) {
        fading_ = true;
        frame = n - 1.0f;
        if (sr) {
            // Alpha drops by one per second, so a fade from full alpha takes about a second.
            Color c = sr->color;
            if (c.a > 0.0f)
                c.a -= dt;
            else
                destroy(&self);
            sr->color = c;
        } else {
            destroy(&self);
        }
    }
    if (sr && !sprites.empty()) sr->sprite = sprites[static_cast<size_t>(std::max(frame, 0.0f))];

    self.setPosition(self.position() + Vec3{0.0f, speed * dt * 10.0f, 0.0f} + velocity * dt);
    const Vec3 s = self.localScale();
    // Adds half the current size per second, compounding: a scale of 2 grows to 2.02 in a frame of
    // 0.02 seconds. A mirrored x keeps its sign.
    self.setLocalScale(s + (s * 1.5f - s) * dt);
}

}  // namespace dive

#include "marine/shoal.hpp"

#include "marine/seabed_height.hpp"
#include "marine/shoal_manager.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(Shoal);

void Shoal::visit(Fields& f) {
    f("speed", speed);
    f("manager", manager);
    f("rotSpeed", rotSpeed);
    f("water", water);
}

void Shoal::start() {
    ShoalManager* m = manager.get();
    if (!m) return;
    water = m->waterLevel;
    speed = random::range(m->minSpeed, m->maxSpeed);
}

size_t Shoal::indexInShoal() {
    const ShoalManager& m = *manager;
    const SceneObject* self = objectPtr();
    if (index_ < m.allFish.size() && m.allFish[index_] == self) return index_;
    for (size_t i = 0; i < m.allFish.size(); ++i)
        if (m.allFish[i] == self) return index_ = i;
    return index_ = m.allFish.size();  // not one of the shoal's own: pushed by all of them
}

Vec3 Shoal::Direction() {
    ShoalManager& m = *manager;
    const Vec3 own = object().position();
    const Vec3 a = m.PushOn(indexInShoal(), own);
    Vec3 d = (m.goalActual + a) - own;
    if (own.y > static_cast<float>(water) - 2.0f) d.y = -1.0f;
    return d;
}

void Shoal::update() {
    ShoalManager* m = manager.get();
    if (!m) return;
    const Vec3 d = Direction();
    if (random::range(0, 1000) <= 9) speed = random::range(m->minSpeed, m->maxSpeed);
    const float dt = time::frameSeconds();
    SceneObject& self = object();
    self.translate(Vec3{0, 0, dt * speed}, Space::Self);
    // Goals keep above the sand, but the way to one can cross a hump and a fish turning late can overshoot:
    // a fish never swims into the site's seabed.
    Vec3 p = self.position();
    if (const auto ground = terrainHeightAt(p.x, p.z); ground && p.y < *ground + kSandClearance) {
        p.y = *ground + kSandClearance;
        self.setPosition(p);
    }
    self.setRotation(Quat::slerp(self.rotation(), Quat::lookRotation(d), dt * static_cast<float>(rotSpeed)));
    m->FishMoved(index_, self.position());
}

}  // namespace dive

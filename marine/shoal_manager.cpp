#include "marine/shoal_manager.hpp"

#include <algorithm>
#include <cmath>

#include "marine/seabed_height.hpp"
#include "marine/shoal.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/time/time.hpp"

namespace dive {
REEFDIVE_COMPONENT(ShoalManager);

float ShoalManager::terrainOffset = -100.0f;

void ShoalManager::visit(Fields& f) {
    f("terrain", terrain);
    f("fish", fish);
    f("goalActual", goalActual);
    f("waterLevel", waterLevel);
    f("swimLimits", swimLimits);
    f("timer", timer);
    f("numFish", numFish);
    f("minSpeed", minSpeed);
    f("maxSpeed", maxSpeed);
    f.op("NewGoal", [this] { NewGoal(); });
}

void ShoalManager::start() {
    terrainOffset = -100.0f;
    const Vec3 home = object().position();
    const int n = std::max(numFish, 0);
    allFish.assign(static_cast<size_t>(n), {});
    if (!fish) {
        if (n > 0) logWarning("ShoalManager on '", object().path(), "' has no fish template");
        return;
    }
    for (size_t i = 0; i < allFish.size(); ++i) {
        // Drawn x, then y, then z.
        const float x = random::range(-swimLimits.x, swimLimits.x);
        const float y = random::range(-swimLimits.y, swimLimits.y);
        const float z = random::range(-swimLimits.z, swimLimits.z);
        SceneObject* f = clone(fish, home + Vec3{x, y, z}, Quat::identity());
        allFish[i] = f;
        if (i == 0 && f->getComponent<Shoal>())
            logWarning("ShoalManager on '", object().path(), "': the fish template '", fish.name,
                       "' carries a Shoal of its own; its fish get a second one");
        f->addComponent<Shoal>()->manager = this;
    }
}

void ShoalManager::NewGoal() {
    const Vec3 home = object().position();
    const float top = static_cast<float>(waterLevel);
    auto draw = [&] {
        const float x = random::range(-swimLimits.x, swimLimits.x);
        float y = random::range(terrainOffset, top);
        const float z = random::range(-swimLimits.z, swimLimits.z);
        // A hundred units down is under the sand at any reef: goals keep a unit above the seabed, the drawn
        // height squeezed into what is left of the range (the same draws, so runs stay repeatable).
        if (const auto ground = seabedHeightAt(home.x + x, home.z + z)) {
            const float floor = *ground + 1.0f - home.y;
            if (floor > terrainOffset && top > terrainOffset)
                y = floor >= top ? top : floor + (y - terrainOffset) / (top - terrainOffset) * (top - floor);
        }
        return home + Vec3{x, y, z};
    };
    goal1 = draw();
    goal2 = draw();
}

void ShoalManager::update() {
    timer -= time::frameSeconds();
    if (timer <= 0.0f) {
        NewGoal();
        timer = static_cast<float>(random::range(4, 7));
        const int k = random::range(0, 3);
        goalActual = k == 0 ? goal1 : goal2;
    }
}

Vec3 ShoalManager::pairwise(size_t index, Vec3 position) const {
    Vec3 a;
    for (size_t j = 0; j < allFish.size(); ++j) {
        if (j == index) continue;
        const SceneObject* o = allFish[j].get();
        if (!o) continue;
        const Vec3 p = o->position();
        if (Vec3::distance(p, position) < 1.0f) a += position - p;
    }
    return a;
}

void ShoalManager::refreshGrid() {
    // Once a frame, from where the fish really are (something else may have moved them since the last frame).
    positions_.resize(allFish.size());
    for (size_t j = 0; j < allFish.size(); ++j) {
        const SceneObject* o = allFish[j].get();
        positions_[j] = o ? o->position() : Vec3{NAN, NAN, NAN};
    }
    grid_.build(positions_);
    gridFrame_ = time::frameNumber();
    drift_ = 0.0f;
}

Vec3 ShoalManager::PushOn(size_t index, Vec3 position) {
    if (pairwisePush) return pairwise(index, position);
    if (gridFrame_ != time::frameNumber() || positions_.size() != allFish.size()) refreshGrid();
    near_.clear();
    // A little over one unit: a fish filed in one cell may have swum up to drift_ out of it since.
    const float size = std::max({std::fabs(position.x), std::fabs(position.y), std::fabs(position.z)});
    grid_.gather(position, (1.0f + drift_) * 1.0001f + 1e-4f + size * 1e-6f, near_);
    // Summed in allFish order, as the plain loop does, so that the float sums come out the same.
    std::sort(near_.begin(), near_.end());
    Vec3 a;
    for (uint32_t j : near_) {
        if (j == index || !allFish[j]) continue;
        const Vec3 p = positions_[j];
        if (Vec3::distance(p, position) < 1.0f) a += position - p;
    }
    return a;
}

void ShoalManager::FishMoved(size_t index, Vec3 position) {
    if (pairwisePush || index >= positions_.size() || gridFrame_ != time::frameNumber()) return;
    const Vec3 was = positions_[index];
    positions_[index] = position;
    const Vec3 d = position - was;
    const float m = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    // A fish that came from nowhere (filed as not finite) is not in the grid at all: file everything again.
    if (!std::isfinite(m)) {
        gridFrame_ = -1;
        return;
    }
    drift_ = std::max(drift_, m);
}

}  // namespace dive

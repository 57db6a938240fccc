/*
 * Takes a chest through two phases, split by found_. start() enters the chest in the shared list
 * and the tally, then update() measures the distance to the tracked object until Found() runs
 * once; from the next frame on it calls Show() instead. Found() takes the chest off the list, so
 * the number Show() reports later leaves it out. LocationPointer::created() empties that list, so
 * it has to run before the chests start.
 */
#include "exploration/play_animation_on_proximity.hpp"

#include <algorithm>
#include <string>

#include "core/audio_manager.hpp"
#include "core/localized_string.hpp"
#include "core/message_box.hpp"
#include "diver/camera_manager.hpp"
#include "exploration/chest_tally.hpp"
#include "exploration/location_pointer.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/log/log.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_loader.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(PlayAnimationOnProximity);

namespace {
// Prefers the camera the manager holds as active, then the main camera; null when there is
// neither, and the callers then skip the turn toward it.
SceneObject* ActiveCameraObject() {
    if (CameraManager* m = CameraManager::instance.get())
        if (Camera* c = m->activeCamera.get()) return &c->object();
    if (Camera* c = Camera::main()) return &c->object();
    return nullptr;
}
}  // namespace

void PlayAnimationOnProximity::visit(Fields& f) {
    f("obj", obj);
    f("tr", tr);
    f("flare", flare);
    f("dist", dist);
}

int PlayAnimationOnProximity::PickTreasure(int n) {
    if (n >= 2) return random::range(1, n);
    // A list too short for the pick: the one entry there is, or none.
    return n == 1 ? 0 : -1;
}

void PlayAnimationOnProximity::start() {
    LocationPointer::chests.emplace_back(&object());
    // Has to come before the increment: the first chest of a new scene would otherwise be added to
    // the old scene's count and lost at the next switch.
    ChestTally::enterScene(object().sceneId());
    ++ChestTally::current().total;
    if (SceneObject* f = flare.get()) f->setActive(false);
    // A chest cloned at run time cannot name the diver in its template: it follows the dive's diver.
    if (!obj)
        if (CameraManager* m = CameraManager::instance.get()) obj = m->diver;
    if (!obj) logWarning("chest '", object().path(), "' has nothing to track; it stays closed");
}

void PlayAnimationOnProximity::update() {
    if (!found_) {
        const SceneObject* o = obj.get();
        if (o && Vec3::distance(object().position(), o->position()) < dist) Found();
        return;
    }
    Show();
}

void PlayAnimationOnProximity::Found() {
    found_ = true;
    if (ClipPlayer* clip = getComponent<ClipPlayer>()) clip->play();
    const int pick = PickTreasure(static_cast<int>(tr.size()));
    SceneObject* t = pick >= 0 ? clone(tr[static_cast<size_t>(pick)]) : nullptr;
    treasure.reset(t);
    if (t) {
        if (SceneObject* f = flare.get()) {
            f->setPosition({});
            f->setParent(t, true);
            f->setActive(true);
        }
        t->setPosition(object().position() - object().right() * 0.5f);
        // Read before the clone is halved, and from x alone, so the treasure is scaled evenly on
        // all axes from here on.
        maxScale = t->localScale().x;
        t->setLocalScale(Vec3::one() * (0.5f * maxScale));
    }
    if (SceneObject* cam = ActiveCameraObject()) object().lookAt(cam->position());
    destroy(this, kRemoveAfter);
    // Show() stops with the component at 4 s, so the treasure gets no more spin or rise from it in
    // its last second.
    if (t) destroy(t, kTreasureRemovedAfter);
    std::erase_if(LocationPointer::chests, [this](const Ref<SceneObject>& c) { return c.get() == &object(); });
    ChestTally& tally = ChestTally::current();
    // A tally that has moved on to another scene is left alone.
    if (tally.sceneId == object().sceneId()) ++tally.found;
}

void PlayAnimationOnProximity::Show() {
    SceneObject* cam = ActiveCameraObject();
    if (SceneObject* f = flare.get(); f && cam) f->lookAt(cam->position());
    const float previous = foundtime;
    const float dt = time::frameSeconds();
    foundtime += dt;
    SceneObject* t = treasure.get();
    // The angle comes from the game clock, not from foundtime: 100 degrees a second, starting
    // wherever the clock stands.
    if (t) t->setRotation(Quat::euler(0.0f, 100.0f * static_cast<float>(time::gameSeconds()), 0.0f));
    if (foundtime <= 1.0f) return;
    if (t) {
        if (foundtime < 4.0f) t->setPosition(t->position() + Vec3::up() * (dt * 0.8f));
        // Grows from half to full size between 1 s and 2 s, then holds: with maxScale 2 it is 1.5
        // at 1.5 s and 2 from 2 s on.
        t->setLocalScale(Vec3::one() * (0.5f * maxScale + 0.5f * maxScale * std::min(foundtime - 1.0f, 1.0f)));
    }
    // Tests for crossing the mark rather than meeting it, so a frame from 2.9 to 3.2 s still
    // triggers the message, and only once.
    if (previous < kMessageAt && foundtime >= kMessageAt) {
        AudioManager::Sfx("treasure");
        MessageBox* box = MessageBox::instance.get();
        if (!box) return;
        // Count only chests still there: a scene left behind leaves empty references.
        const auto left = std::count_if(LocationPointer::chests.begin(), LocationPointer::chests.end(),
                                        [](const Ref<SceneObject>& c) { return static_cast<bool>(c); });
        if (left > 0) {
            LocalizedString* state = LocalizedString::instance.get();
            const std::string text = (state ? state->Localize("foundchest", false) : std::string("foundchest")) + " " +
                                     std::to_string(left);
            box->Show("foundchestok", "", text, {}, {}, {});
        } else {
            box->Show("foundchestok", "", "foundchestall", {}, {}, {});
        }
    }
}

}  // namespace dive

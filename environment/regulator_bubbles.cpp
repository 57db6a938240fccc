/*
 * Turns a bubble generator on and off by a breath clock that music can restart, and sets vents on
 * the seabed once at start. For the breathing, start() finds the generator and the mouth part, and
 * update() then works in a fixed order: move the object to the mouth, advance the clock, test the
 * depth at the new position, switch the generator. Without a ScaleSwitch instance the diver counts
 * as out of the water and the generator stays off.
 */
#include "environment/regulator_bubbles.hpp"

#include <cmath>

#include "content/seabed/seabed_terrain.hpp"
#include "core/music_manager.hpp"
#include "diver/scale_switch.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(RegulatorBubbles);
REEFDIVE_COMPONENT(SeabedVent);

namespace {
// Under the surface by more than a bubble's size: at the surface the air goes straight out.
constexpr float kSubmerged = 0.3f;

// Depth first, in child order: a match deep under the first child wins over a later direct child.
// The root's own name is not tested.
SceneObject* findBelow(SceneObject& root, const std::string& name) {
    for (SceneObject* c : root.children()) {
        if (c->name() == name) return c;
        if (SceneObject* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

// The first source with this name decides, even if a later namesake is playing.
bool trackPlaying(const std::string& name) {
    MusicManager* m = MusicManager::manager.get();
    if (!m) return false;
    for (const Ref<AudioSource>& ref : m->_audioSources)
        if (const AudioSource* s = ref.get(); s && s->object().name() == name) return s->isPlaying();
    return false;
}
}  // namespace

void RegulatorBubbles::visit(Fields& f) {
    f("generator", generator);
    f("breathSeconds", breathSeconds);
    f("exhaleStart", exhaleStart);
    f("exhaleEnd", exhaleEnd);
    f("track", track);
    f("breath", breath);
    f("mouth", mouth);
    f("mouthOffset", mouthOffset);
}

void RegulatorBubbles::start() {
    if (!generator) generator = object().getComponent<BubbleGenerator>();
    if (!mouth.empty()) {
        SceneObject* diver = object().parent() ? object().parent() : &object();
        mouth_ = findBelow(*diver, mouth);
        if (!mouth_)
            logWarning("RegulatorBubbles on '", object().path(), "': no part named '", mouth, "' under '", diver->path(),
                       "'; the bubbles leave from where the object stands");
    }
    // Written as a negation so that NaN is caught too; a zero divisor would make fmod in update()
    // return NaN, and Exhaling() would stay false.
    if (!(breathSeconds > 0.0f)) {
        logWarning("RegulatorBubbles on '", object().path(), "': breathSeconds ", breathSeconds,
                   " is not above 0; using 4.6");
        breathSeconds = 4.6f;
    }
}

void RegulatorBubbles::update() {
    BubbleGenerator* gen = generator.get();
    if (!gen) {
        if (!warned_) logWarning("RegulatorBubbles on '", object().path(), "' has no BubbleGenerator to drive");
        warned_ = true;
        return;
    }
    if (const SceneObject* m = mouth_.get()) object().setPosition(m->localToWorldPoint(mouthOffset));
    // The remainder carries over, so the pace holds: 4.5 s plus a 0.2 s frame in a 4.6 s breath
    // gives 0.1 s.
    breath = std::fmod(breath + time::frameSeconds(), breathSeconds);
    const bool playing = trackPlaying(track);
    // Only the change to playing resets the clock; a reset on every playing frame would hold it at
    // 0.
    if (playing && !trackWasPlaying_) breath = 0.0f;
    trackWasPlaying_ = playing;

    const ScaleSwitch* modes = ScaleSwitch::instance.get();
    const bool under =
        modes && modes->underwater && object().position().y < modes->waterLevelActive - kSubmerged;
    const bool on = under && Exhaling();
    // Read before setEnabled() changes the answer. It also implies that modes is set, which the
    // burst test below relies on.
    const bool starting = on && !gen->enabled();
    gen->setEnabled(on);
    // The first puff of an exhale comes at once, not after a pause left over from the last breath (nor a frame
    // late, when the generator's turn in this frame has passed).
    if (starting && modes->diveTime >= gen->delayToActivate) gen->Burst();
}

void SeabedVent::visit(Fields& f) { f("lift", lift); }

void SeabedVent::start() {
    const SeabedTerrain* bed = SeabedTerrain::active();
    if (!bed) {
        logWarning("SeabedVent on '", object().path(), "': the scene has no seabed; the vent stays where it is");
        return;
    }
    Vec3 p = object().position();
    p.y = bed->field().heightAt(p.x, p.z) + lift;
    object().setPosition(p);
}

}  // namespace dive

// Fuzz entry point for the animation files: the same bytes read as a controller and as a clip. What loads runs for
// a few steps on a small rig whose joints are named like the controller's and the clip's targets; what does not
// load is rejected with an AnimationAssetError naming the file and the field.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "platform/animation/animation_controller.hpp"
#include "platform/animation/animation_system.hpp"
#include "platform/animation/clip_loader.hpp"
#include "platform/animation/clip_player.hpp"
#include "platform/animation/controller_loader.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/loop.hpp"

namespace {

// Children under `root` for the first names (a rig of at most a few dozen joints keeps each run short).
void AddJoints(dive::SceneObject* root, const std::set<std::string>& names) {
    int n = 0;
    for (const auto& name : names) {
        if (++n > 32) break;
        if (name.empty() || name.find('/') != std::string::npos) continue;
        dive::createObject(name, root);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dive;
    static bool once = [] {
        setLogQuiet(true);
        Engine::get().reset();
        installAnimationSystem();
        return true;
    }();
    (void)once;
    const std::string text(reinterpret_cast<const char*>(data), size);
    ControllerPtr controller;
    ClipPtr clip;
    try {
        controller = parseController(text, "controllers/fuzz.json", "fuzz");
    } catch (const AnimationAssetError&) {
    }
    try {
        clip = parseClip(text, "clips/fuzz.json", "fuzz");
    } catch (const AnimationAssetError&) {
    }
    if (!controller && !clip) return 0;

    SceneObject* rig = createObject("Rig");
    std::set<std::string> joints;
    if (controller) joints.insert(controller->joints.begin(), controller->joints.end());
    if (clip)
        for (const auto& t : clip->tracks) joints.insert(t.target);
    AddJoints(rig, joints);
    if (controller) rig->addComponent<AnimationController>()->setController(controller);
    if (clip) {
        auto* player = rig->addComponent<ClipPlayer>();
        ClipDef def = *clip;
        def.asset.clear();
        player->addClip(def);
        player->play();
    }
    for (int i = 0; i < 5; ++i) Engine::get().runFrame(0.05f);
    World::get().clear();
    return 0;
}

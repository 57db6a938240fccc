/*
 * Switches the dive between two cameras by activating one camera's object and deactivating the
 * other's. The third-person camera is chosen in created and applied to the objects in start.
 * SwitchCamera changes activeCamera and currentCameraInput together, and update reads the latter
 * every frame to show or hide the body and request the matching track.
 */
#include "diver/camera_manager.hpp"

#include "core/localized_string.hpp"
#include "core/music_manager.hpp"
#include "diver/scale_switch.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(CameraManager);

Ref<CameraManager> CameraManager::instance;

namespace {
void ShowCamera(const Ref<Camera>& c, bool on) {
    if (Camera* cam = c.get()) cam->object().setActive(on);
}
}  // namespace

void CameraManager::visit(Fields& f) {
    f("primaryCamera", primaryCamera);
    f("secondaryCamera", secondaryCamera);
    f("playerController", playerController);
    f.enumField("currentCameraInput", currentCameraInput, kCameraInputTypeNames);
    f("diver", diver);
    f.op("SwitchCamera", [this] { SwitchCamera(); });
}

void CameraManager::created() {
    instance = this;
    activeCamera = secondaryCamera;
}

void CameraManager::start() {
    ShowCamera(primaryCamera, false);
    ShowCamera(secondaryCamera, true);
}

void CameraManager::destroyed() {
    // Another manager may have registered itself before this one goes; its registration must stay.
    if (instance.get() == this) instance.reset();
}

void CameraManager::update() {
    const bool third = currentCameraInput == CameraInputType::ThirdPersonCamera;
    if (SceneObject* body = diver.get()) body->setActive(third);
    LocalizedString* state = LocalizedString::instance.get();
    ScaleSwitch* modes = ScaleSwitch::instance.get();
    // Asked every frame, which is harmless because PlayMusicNow ignores the track already chosen.
    // With sound off nothing is requested, so a view change reaches the music only after sound
    // returns.
    if (state && state->soundoff != 1 && modes && modes->underwater) MusicManager::PlayMusic(third ? "bg" : "breath");
}

void CameraManager::SwitchCamera() {
    if (activeCamera.get() == primaryCamera.get()) {
        ShowCamera(primaryCamera, false);
        ShowCamera(secondaryCamera, true);
        currentCameraInput = CameraInputType::ThirdPersonCamera;
        activeCamera = secondaryCamera;
    } else {
        ShowCamera(secondaryCamera, false);
        ShowCamera(primaryCamera, true);
        currentCameraInput = CameraInputType::FirstPersonCamera;
        activeCamera = primaryCamera;
    }
}

}  // namespace dive

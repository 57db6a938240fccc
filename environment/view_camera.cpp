#include "environment/view_camera.hpp"

#include "diver/camera_manager.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

Camera* ActiveViewCamera() {
    CameraManager* m = CameraManager::instance.get();
    return m ? m->activeCamera.get() : nullptr;
}

Vec3 HorizontalView(const SceneObject& camera, Vec3 last) {
    Vec3 f = camera.forward();
    Vec3 flat = unit(Vec3{f.x, 0.0f, f.z});
    // Below this the direction is mostly rounding: take the top edge, which points the way the view faces when
    // looking down and the opposite way when looking up.
    if (Vec2{f.x, f.z}.sqrLength() > 1e-6f) return flat;
    Vec3 up = camera.up() * (f.y < 0.0f ? 1.0f : -1.0f);
    Vec3 fromUp = unit(Vec3{up.x, 0.0f, up.z});
    return fromUp == Vec3{} ? last : fromUp;
}

}  // namespace dive

/*
 * Slides its object along local z toward dist at constant speed once DiveOffBoat reports hasDived.
 */
#include "diver/camera_distance_switch.hpp"

#include "diver/dive_off_boat.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/time/time.hpp"

namespace dive {

REEFDIVE_COMPONENT(CameraDistanceSwitch);

namespace {
constexpr float kSpeed = 4.0f;  // units per second
}

void CameraDistanceSwitch::update() {
    DiveOffBoat* diver = DiveOffBoat::instance.get();
    if (!diver || !diver->hasDived) return;
    const float step = kSpeed * time::frameSeconds();
    SceneObject& o = object();
    if (o.localPosition().z < dist) {
        Vec3 p = o.localPosition();
        p.z += step;
        // Landing exactly on dist prevents jitter around it: from -4.1, a 0.1 s frame would reach
        // -3.7, so z becomes -4. Landing also zeroes local x and y.
        o.setLocalPosition(p.z > dist ? Vec3{0, 0, dist} : p);
    }
    if (o.localPosition().z > dist) {
        Vec3 p = o.localPosition();
        p.z -= step;
        o.setLocalPosition(p.z < dist ? Vec3{0, 0, dist} : p);
    }
}

}  // namespace dive

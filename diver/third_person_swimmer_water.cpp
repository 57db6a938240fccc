// Water volumes: trigger volumes tagged "Water". Inside one the diver swims and floats toward its surface.
#include "diver/third_person_swimmer.hpp"

namespace dive {

void ThirdPersonSwimmer::triggerEnter(Collider& other) {
    if (!WaterVolumes::IsWater(other)) return;
    water_.touch(other);
    m_IsSwimming = true;
    if (floaterBuoy) floaterBuoy->waterLevel = WaterVolumes::LevelOf(other);
}

void ThirdPersonSwimmer::triggerStay(Collider& other) {
    if (!WaterVolumes::IsWater(other)) return;
    // A volume first heard of while staying (the motor was added inside it) counts as entered.
    const bool fresh = water_.touch(other);
    m_IsSwimming = true;
    if (fresh && floaterBuoy) floaterBuoy->waterLevel = WaterVolumes::LevelOf(other);
}

void ThirdPersonSwimmer::triggerExit(Collider& other) {
    if (!WaterVolumes::IsWater(other)) return;
    water_.leave(other);
    // Out of one volume but still in another (overlapping pools): keep swimming at that one's level.
    if (auto level = water_.level()) {
        m_IsSwimming = true;
        if (floaterBuoy) floaterBuoy->waterLevel = *level;
        return;
    }
    m_IsSwimming = false;
    if (floaterBuoy) floaterBuoy->waterLevel = startingBuoyHeight;
}

}  // namespace dive

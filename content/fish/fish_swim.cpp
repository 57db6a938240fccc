#include "content/fish/fish_swim.hpp"

#include <algorithm>

#include "platform/render/mesh_renderer.hpp"

namespace dive {

float tailBeatsPerSecond(float unitsPerSecond, float bodyLength) {
    // About one beat per body length travelled, within what a fish's tail can do.
    const float lengths = unitsPerSecond / std::max(bodyLength, 0.05f);
    return std::clamp(0.6f * lengths, 0.5f, 9.9f);
}

void setSwimRate(SceneObject& fish, float unitsPerSecond) {
    const float beats = tailBeatsPerSecond(unitsPerSecond, fish.worldScale().z);
    for (MeshRenderer* r : fish.getComponentsInTree<MeshRenderer>(true)) r->color.a = beats / 10.0f;
}

}  // namespace dive

#include "core/slide_distance.hpp"

#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

float SlideDistance(const SceneObject& element) {
    // Without a main camera (a scene still being put together) the window's width is the next best thing.
    const Camera* cam = Camera::main();
    const float pixels = static_cast<float>(cam ? cam->pixelWidth() : input::screenWidth());
    // A canvas that scales its layout to the window would otherwise park a wide box only part-way off screen.
    const SceneObject* parent = element.parent();
    const float perUnit = parent ? placementOf(*parent).space.scale.x : 1.0f;
    return perUnit > 0.0f ? pixels / perUnit : pixels;
}

}  // namespace dive

/*
 * Shows the name of a tapped animal for three seconds, on a label that follows the spot that was
 * hit. A tap casts a ray from the active camera, looks up the hit object's name and pins an anchor
 * object to it; the following frames fade the label and move it to the anchor's place on screen.
 */
#include "exploration/animal_info.hpp"

#include "core/localized_string.hpp"
#include "diver/camera_manager.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/world.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {
REEFDIVE_COMPONENT(AnimalInfo);

namespace {
constexpr Color kHidden{0, 0, 0, 0};
}

void AnimalInfo::start() {
    text = getComponent<TextLabel>();
    if (TextLabel* t = text.get()) t->color = kHidden;
}

void AnimalInfo::update() {
    CameraManager* cameras = CameraManager::instance.get();
    Camera* c = cameras ? cameras->activeCamera.get() : nullptr;
    TextLabel* label = text.get();
    if (!c || !label) return;

    // Taps on the bottom quarter belong to the sticks.
    if (input::pointerDown() && input::pointerPosition().y > static_cast<float>(c->pixelHeight() / 4)) {
        // The old name is cleared before the ray is cast, so a tap that finds nothing also
        // dismisses the label.
        showInfo = 0.0f;
        label->color = kHidden;
        if (SceneObject* old = point.get()) destroy(old);
        point.reset();
        const Vec2 tap = input::pointerPosition();
        const Ray ray = c->screenPointToRay({tap.x, tap.y, 0.0f});
        const auto hit = Physics::raycast(ray.origin, ray.direction);
        LocalizedString* state = LocalizedString::instance.get();
        SceneObject* animal = hit ? hit->object.get() : nullptr;
        if (animal && state) {
            const std::string name = state->Localize(animal->name(), true);
            // An object whose lookup comes back empty shows nothing.
            if (!name.empty()) {
                SceneObject* anchor = createObject("AnimalInfoPoint");
                anchor->setPosition(hit->point);
                // Parented after being placed at the hit point, so the label keeps to that spot as
                // the animal swims.
                anchor->setParent(animal, true);
                point = anchor;
                label->text = name;
                showInfo = 3.0f;
            }
        }
    }

    if (showInfo <= 0.0f) return;
    showInfo -= time::frameSeconds();
    // Solid for the first two seconds, then the alpha is the time left: 0.4 seconds gives 0.4.
    if (showInfo < 0.0f) {
        showInfo = 0.0f;
        label->color = Color{1, 1, 1, 0};
    } else if (showInfo > 1.0f) {
        label->color = Color{1, 1, 1, 1};
    } else {
        label->color = Color{1, 1, 1, showInfo};  // the last second fades linearly
    }
    if (SceneObject* anchor = point.get()) {
        // Depth is ignored: a point behind the camera projects mirrored and may still place the label.
        const Vec3 p = c->worldToScreenPoint(anchor->position());
        if (p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(c->pixelWidth()) ||
            p.y > static_cast<float>(c->pixelHeight())) {
            // This comes after the fade so that it overrides the colour just set. Clearing the
            // timer means the name does not return if the animal swims back into view.
            label->color = kHidden;
            showInfo = 0.0f;
        } else if (UiRect* rect = getComponent<UiRect>()) {
            rect->setScreenPosition({p.x, p.y});
        }
    }
}

}  // namespace dive

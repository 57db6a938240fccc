#pragma once
// The pointer on the dive screen: keeps the scene's list of chests not found yet and slides its marker along the
// compass strip toward the nearest one (the strip's centre is straight ahead, its ends straight behind). When no
// chest is left it removes the marker.
//
// Scene fields: "compass" (the strip's UiRect), "diver", "obj" (not read). The component sits on the marker, a
// child of the strip whose local position is measured from the strip's centre.
#include <optional>
#include <vector>

#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui_rect.hpp"

namespace dive {

class LocationPointer : public Component {
public:
    // The chests of the current scene not found yet, in the order they started.
    static std::vector<Ref<SceneObject>> chests;
    Ref<UiRect> compass;
    Ref<SceneObject> diver;
    Ref<SceneObject> obj;

    void created() override;
    void update() override;
    void visit(Fields& f) override;

    // The chest the pointer aims at from `from`: the nearest live one, the earlier of two at the same distance;
    // empty when none is closer than 100000.
    static std::optional<Vec3> NearestChest(Vec3 from);
    // The marker's angle for a target: 0 straight ahead, positive to the right, +-pi behind. Empty when the
    // target lies straight above or below, where no direction is right.
    static std::optional<float> PointerAngle(Vec3 diverPosition, Vec3 diverForward, Vec3 target);
};

}  // namespace dive

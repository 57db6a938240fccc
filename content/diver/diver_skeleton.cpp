/*
 * Creates the body root, then each joint of kDiverJoints under the parent it names, and last the
 * tank on the spine.
 */
#include "content/diver/diver_skeleton.hpp"

#include <cstring>

#include "platform/scene/world.hpp"

namespace dive {

SceneObject* buildDiverSkeleton(SceneObject* parent) {
    SceneObject* body = createObject(kDiverBodyName, parent);
    // Without a parent the whole body goes on layer 0.
    const int layer = parent ? parent->layer() : 0;
    body->setLayer(layer);
    // The table lists parents before their children.
    std::vector<std::pair<const char*, SceneObject*>> made;
    auto find = [&](const char* name) -> SceneObject* {
        if (!name) return body;
        // The text is compared, not the pointer, since equal string literals need not share an
        // address.
        for (auto& [n, o] : made)
            if (std::strcmp(n, name) == 0) return o;
        return nullptr;
    };
    for (const DiverJoint& j : kDiverJoints) {
        SceneObject* o = createObject(j.name, find(j.parent));
        o->setLayer(layer);
        o->setLocalPosition(j.position);
        made.emplace_back(j.name, o);
    }
    SceneObject* tank = createObject(kDiverTankName, find("Spine"));
    tank->setLayer(layer);
    tank->setLocalPosition(kDiverTankPosition);
    return body;
}

}  // namespace dive

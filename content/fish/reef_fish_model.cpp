#include "content/fish/reef_fish_model.hpp"

#include <algorithm>

#include "content/fish/fish_swim.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(ReefFishModel);

void ReefFishModel::visit(Fields& f) {
    f.enumField("kind", kind, kReefFishKindNames);
    f("tint", tint);
    f("swimSpeed", swimSpeed);
    f("farDistance", farDistance);
    f("drawDistance", drawDistance);
}

void ReefFishModel::created() {
    auto* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->mesh = reefFishMesh(kind);
    r->material = reefFishMaterial();
    r->castShadows = false;
    // A big fish keeps its detail farther out than a small one.
    const float size = object().worldScale().z;
    r->lods = {{reefFishFarMesh(kind), farDistance * std::max(size, 0.3f)}};
    r->drawDistance = drawDistance > 0 ? std::max(drawDistance, farDistance * size * 1.5f) : 0.0f;
    r->shrinksOut = true;
    r->color = Color{tint.r, tint.g, tint.b, r->color.a};
    setSwimRate(object(), swimSpeed);
}

}  // namespace dive

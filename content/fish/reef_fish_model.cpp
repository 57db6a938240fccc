#include "content/fish/reef_fish_model.hpp"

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
}

void ReefFishModel::created() {
    auto* r = object().getComponent<MeshRenderer>();
    if (!r) r = object().addComponent<MeshRenderer>();
    r->mesh = reefFishMesh(kind);
    r->material = reefFishMaterial();
    r->castShadows = false;
    r->color = Color{tint.r, tint.g, tint.b, r->color.a};
    setSwimRate(object(), swimSpeed);
}

}  // namespace dive

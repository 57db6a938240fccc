#include "platform/render/mesh_renderer.hpp"

#include "platform/render/render_target.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(MeshRenderer);

MeshRenderer::MeshRenderer() {
    enter(this, slot_);
}
MeshRenderer::~MeshRenderer() {
    leave(this, slot_, &MeshRenderer::slot_);
}

void MeshRenderer::visit(Fields& f) {
    f("castShadows", castShadows);
    f("color", color);
}

bool MeshRenderer::isVisible() const {
    return seenFrame_ != 0 && seenFrame_ == RenderTarget::framesRendered();
}

Bounds MeshRenderer::worldBounds() const {
    const SceneObject& o = object();
    if (!mesh) return Bounds(o.position(), Vec3{});
    uint64_t tv = o.transformVersion();
    if (cachedTransform_ != tv || cachedMesh_ != mesh->id() || cachedMeshVersion_ != mesh->version()) {
        cachedBounds_ = mesh->bounds().transformed(o.localToWorld());
        cachedTransform_ = tv;
        cachedMesh_ = mesh->id();
        cachedMeshVersion_ = mesh->version();
    }
    return cachedBounds_;
}

Material& MeshRenderer::ownMaterial() {
    if (!ownsMaterial_ || !material) {
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material;
}

}  // namespace dive

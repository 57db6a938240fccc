/*
 * Ties a shared mesh and material to a scene object and answers the questions asked when drawing
 * it: where it is, which level to draw and whether it is mirrored. World bounds and the mirror
 * flag come from one cache, which refreshCache() renews when the transform version, mesh id or
 * mesh version differs.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/render/render_group.hpp"
#include "platform/render/render_target.hpp"
#include "platform/scene/registry.hpp"
#include "platform/scene/scene_object.hpp"

namespace dive {

REEFDIVE_COMPONENT(MeshRenderer);

MeshRenderer::MeshRenderer() {
    enter(this, slot_);
    RenderGrouping::rendererAdded(this);
}
MeshRenderer::~MeshRenderer() {
    RenderGrouping::rendererRemoved(this);
    leave(this, slot_, &MeshRenderer::slot_);
}

void MeshRenderer::visit(Fields& f) {
    f("castShadows", castShadows);
    f("color", color);
    f("drawDistance", drawDistance);
}

bool MeshRenderer::isVisible() const {
    // The zero test keeps a renderer that was never drawn from matching a frame count of zero.
    return seenFrame_ != 0 && seenFrame_ == RenderTarget::framesRendered();
}

void MeshRenderer::refreshCache() const {
    const SceneObject& o = object();
    const uint64_t tv = o.transformVersion();
    if (cachedTransform_ == tv && cachedMesh_ == mesh->id() && cachedMeshVersion_ == mesh->version()) return;
    const Mat4& m = o.localToWorld();
    cachedBounds_ = mesh->bounds().transformed(m);
    const Vec3 a{m.m[0][0], m.m[0][1], m.m[0][2]}, b{m.m[1][0], m.m[1][1], m.m[1][2]},
        c{m.m[2][0], m.m[2][1], m.m[2][2]};
    // The sign of the determinant: scale (-1, 1, 1) gives -1 and is mirrored, while two negative
    // axes give +1 and are not.
    cachedMirrored_ = Vec3::dot(Vec3::cross(a, b), c) < 0.0f;
    cachedTransform_ = tv;
    cachedMesh_ = mesh->id();
    cachedMeshVersion_ = mesh->version();
}

Bounds MeshRenderer::worldBounds() const {
    // This test must come first, since refreshCache() dereferences the mesh.
    if (!mesh) return Bounds(object().position(), Vec3{});
    refreshCache();
    return cachedBounds_;
}

const Mesh* MeshRenderer::meshAt(float distance) const {
    if (drawDistance > 0.0f && distance >= drawDistance) return nullptr;
    const Mesh* m = mesh.get();
    // The last level reached wins, so lods must be sorted nearest first. With levels at 20 and 50,
    // distance 30 picks the first and 60 the second.
    for (const MeshLod& l : lods)
        if (distance >= l.distance) m = l.mesh.get();
    return m;
}

bool MeshRenderer::mirrored() const {
    if (!mesh) return false;
    refreshCache();
    return cachedMirrored_;
}

Material& MeshRenderer::ownMaterial() {
    if (!ownsMaterial_ || !material) {
        material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material;
}

}  // namespace dive

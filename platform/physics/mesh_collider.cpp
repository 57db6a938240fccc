/*
 * Holds the vertices and indices of a static mesh collider and lends them to the shape description
 * by pointer, without copying.
 */
#include "platform/physics/mesh_collider.hpp"

#include "platform/scene/registry.hpp"

namespace dive {

REEFDIVE_COMPONENT(MeshCollider);

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    shapeChanged();  // the physics world checks the triangles and names a bad index
}

ShapeDesc MeshCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.vertices = &vertices_;
    d.indices = &indices_;
    return d;
}

void MeshCollider::visit(Fields& f) {
    Collider::visit(f);
    // Copies to compare with after the fields are visited; a visit that alters neither array
    // reports no shape change.
    std::vector<Vec3> v = vertices_;
    std::vector<int> i = indices_;
    f("vertices", vertices_);
    f("indices", indices_);
    if (v != vertices_ || i != indices_) shapeChanged();
}

}  // namespace dive

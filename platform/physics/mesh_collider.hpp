#pragma once
// A static triangle mesh (rocks, wrecks). A triangle faces the side from which its corners run clockwise (in
// our left-handed frame, the side that (b - a) x (c - a) points to); rays hit front faces only. A mesh under
// a body does not move with the body's simulation: it stays static (following its object) and a warning says
// so.
#include <vector>

#include "platform/physics/collider.hpp"

namespace dive {

class MeshCollider final : public Collider {
public:
    // indices.size() must be a multiple of 3, each index below vertices.size().
    void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    ShapeDesc shapeDesc() const override;
    void visit(Fields& f) override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace dive

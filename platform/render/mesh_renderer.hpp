#pragma once
// Draws a shared mesh with a material at its object's transform. Renderers that share both mesh and material
// are drawn together in one instanced draw, each with its own matrix and tint.
#include <cstdint>

#include "platform/render/bounds.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/registered.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class MeshRenderer : public Component, public RegisteredMany<MeshRenderer> {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    MeshPtr mesh;
    MaterialPtr material;
    bool castShadows = true;
    Color color = Color::white();  // per-renderer tint, multiplied with the material's colour

    void visit(Fields& f) override;

    // Whether any camera drew it in the last rendered frame.
    bool isVisible() const;
    // The mesh bounds in world space (empty box at the object's position without a mesh).
    Bounds worldBounds() const;

    // A material of this renderer alone: the first call copies the shared one, so tinting one renderer does
    // not change the others (and it leaves their instanced batch).
    Material& ownMaterial();

private:
    friend struct PlannerAccess;
    size_t slot_ = 0;
    uint64_t seenFrame_ = 0;
    bool ownsMaterial_ = false;
    // World bounds, recomputed only when the transform or the mesh changed.
    mutable Bounds cachedBounds_;
    mutable uint64_t cachedTransform_ = 0, cachedMeshVersion_ = 0;
    mutable uint32_t cachedMesh_ = 0;
};

}  // namespace dive

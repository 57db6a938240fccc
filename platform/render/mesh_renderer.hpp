#pragma once
// Draws a shared mesh with a material at its object's transform. Renderers that share both mesh and material
// are drawn together in one instanced draw, each with its own matrix and tint. Far away a renderer can draw a
// cheaper mesh (levels of detail), and many renderers under one parent can be culled as one (render_group.hpp).
#include <cstdint>
#include <vector>

#include "platform/render/bounds.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/registered.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class RenderGroup;

// A farther, cheaper version of a renderer's mesh.
struct MeshLod {
    MeshPtr mesh;
    float distance = 0;  // metres from the camera to the renderer's bounds centre from which it is drawn
};

class MeshRenderer : public Component, public RegisteredMany<MeshRenderer> {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    MeshPtr mesh;
    MaterialPtr material;
    bool castShadows = true;
    Color color = Color::white();  // per-renderer tint, multiplied with the material's colour
    // Levels of detail beyond `mesh`, nearest first: `mesh` is drawn up to lods[0].distance, lods[0].mesh from
    // there up to lods[1].distance, and so on. Across each switch the two levels cross-fade by dithering over
    // the next kLodFade of the distance, so nothing pops. The quality level scales the distances (Low switches
    // sooner). Culling uses `mesh`'s bounds: the lower levels must fit inside them. Empty: `mesh` at any distance.
    std::vector<MeshLod> lods;
    // Beyond this many metres nothing is drawn (0: no limit); it fades out like a level switch.
    float drawDistance = 0;
    // Across the fade beyond drawDistance it shrinks away into its object's origin instead of dithering out:
    // for small things on the seabed or in open water, whose dotted fade would show through clear water.
    bool shrinksOut = false;
    static constexpr float kLodFade = 0.1f;
    // The level drawn at this distance, without the fade; null beyond drawDistance.
    const Mesh* meshAt(float distance) const;

    void visit(Fields& f) override;

    // Whether any camera drew it in the last rendered frame.
    bool isVisible() const;
    // The mesh bounds in world space (empty box at the object's position without a mesh).
    Bounds worldBounds() const;

    // A material of this renderer alone: the first call copies the shared one, so tinting one renderer does
    // not change the others (and it leaves their instanced batch).
    Material& ownMaterial();

    // Whether the object's transform turns triangles round (a negative scale), with the bounds' cache.
    bool mirrored() const;
    // The group that culls it, if any (as of the last frame planned).
    RenderGroup* group() const { return group_; }

private:
    friend struct PlannerAccess;
    friend struct RenderGrouping;
    void refreshCache() const;
    size_t slot_ = 0;
    uint64_t seenFrame_ = 0;
    bool ownsMaterial_ = false;
    // World bounds and the mirror flag, recomputed only when the transform or the mesh changed.
    mutable Bounds cachedBounds_;
    mutable bool cachedMirrored_ = false;
    mutable uint64_t cachedTransform_ = 0, cachedMeshVersion_ = 0;
    mutable uint32_t cachedMesh_ = 0;
    // Group membership, kept by RenderGrouping.
    enum class Grouping : uint8_t { Pending, Loose, Member };
    Grouping grouping_ = Grouping::Pending;
    RenderGroup* group_ = nullptr;
    size_t groupSlot_ = 0;  // in the group's members, the loose list or the pending list
};

}  // namespace dive

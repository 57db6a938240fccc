#pragma once
// The reef's shared meshes, textures and materials, built on first use and kept for the process: every clone of a
// variant draws the same mesh and every clone of a species the same material, so they batch into instanced draws.
#include "content/corals/coral_species.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace dive {

struct CoralMeshSet {
    MeshPtr full, low;
};

// Builds a fresh mesh (tests and tools; the game uses the cached ones below).
MeshPtr buildCoralMesh(CoralSpecies s, int variant, CoralDetail detail);
// The cached meshes of a variant (clamped into 0 .. kCoralVariants - 1).
const CoralMeshSet& coralMeshes(CoralSpecies s, int variant);
// The cached material of a species: the swaying coral shader where the species moves, both sides drawn for
// single-sheet shapes (fans, blades), a generated texture where it has one (brain grooves, the fan's lace).
const MaterialPtr& coralMaterial(CoralSpecies s);
// How the water moves a species: vertices at `height` (local metres) and above swing `reach` metres to the side,
// those below less with the square of their height, the roots not at all. Zero for corals that stand still.
struct CoralSway {
    float reach = 0.0f, height = 1.0f;
};
CoralSway coralSway(CoralSpecies s);
// Builds every mesh and material now, so the first dive does not pay for them mid-frame.
void prepareCorals();

}  // namespace dive

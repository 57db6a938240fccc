#pragma once
// Generated reef fish: a body of six-sided rings from the snout to the tail, a forked tail fin and a dorsal
// and an anal fin, coloured per vertex. Each kind has its own outline and colours and stays within 60
// triangles, so a school of thousands is cheap to draw. Every fish lies along local +z (snout at z = 0.5,
// tail tip at z = -0.7), one unit of body length, which the swimming shader relies on; the school scales it.
#include <span>

#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace dive {

enum class ReefFishKind {
    Striped,     // deep body with dark and pale bands
    Silver,      // slim, blue-grey back and a silver belly, schools in thousands
    YellowDisc,  // tall, flat, bright yellow, with high fins
    BlueDamsel,  // small, rounded, vivid blue with a yellow tail
    Barracuda,   // the hunter: long and slim, grey with dark bars and a dark tail
};
inline constexpr const char* kReefFishKindNames[] = {"striped", "silver", "yellowDisc", "blueDamsel", "barracuda"};

// The kind's mesh, shared by every fish of it while any exists (so they draw in one instanced batch).
MeshPtr reefFishMesh(ReefFishKind kind);
// The one "Fish" material every reef fish shares.
MaterialPtr reefFishMaterial();
// The far level of detail: a four-sided body and a tail sheet in the kind's colours, 9 triangles, inside
// the near mesh's bounds; shared like the near one.
MeshPtr reefFishFarMesh(ReefFishKind kind);
// Built afresh, for tests.
MeshPtr buildReefFishMesh(ReefFishKind kind);
MeshPtr buildReefFishFarMesh(ReefFishKind kind);

}  // namespace dive

#pragma once
// The cargo-ship wreck of the Mediterranean site: a small coaster of about 68 m that broke in two as it sank.
// Each piece is one vertex-coloured mesh in its own frame: z along the ship (the bow toward +z), x across, y up,
// the origin on the keel line at the piece's middle. The hull is plated on both sides, so the open break and
// the hatches show holds with an inside; the same triangles serve as the piece's collider.
//
// Triangles (near / far level): bow piece about 2,400 / 430, stern piece about 2,600 / 520, the fallen mast
// about 180 / 40, a spilled drum about 60 / 20.
#include "platform/render/mesh.hpp"

namespace dive {

enum class WreckPart { Bow, Stern, Mast, Drum };
inline constexpr const char* kWreckPartNames[] = {"Bow", "Stern", "Mast", "Drum"};

namespace wreck {
inline constexpr float kLength = 68.0f;     // stem to transom, before the break
inline constexpr float kHalfBeam = 5.5f;
inline constexpr float kHullDepth = 6.5f;   // keel to deck at midships
inline constexpr float kBreakZ = 2.0f;      // where the hull tore, in the whole ship's frame
// The middle of each piece along the whole ship's z: each piece's own origin sits there.
inline constexpr float kBowMiddle = (kBreakZ + kLength * 0.5f) * 0.5f;
inline constexpr float kSternMiddle = (kBreakZ - kLength * 0.5f) * 0.5f;
}  // namespace wreck

// The shared meshes (built once, never released, so every wreck of a scene draws them instanced).
MeshPtr wreckMesh(WreckPart part);
MeshPtr wreckFarMesh(WreckPart part);

}  // namespace dive

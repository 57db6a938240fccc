#pragma once
// Meshes of the generated seabed: the terrain itself and scattered rocks.
#include "content/seabed/heightfield.hpp"
#include "platform/math/random.hpp"
#include "platform/render/mesh.hpp"

namespace dive {

struct SeabedColors {
    Color sand = Color::hex(0xc9b48a);
    Color deepSand = Color::hex(0x8f8063);
    Color rock = Color::hex(0x6b6a62);
    Color weed = Color::hex(0x5d7045);
    float bareRock = 0.0f;  // the share of level ground that shows bare rock in patches (0: only steep slopes)
};

// Vertex-coloured terrain: sand on the flats, darker in hollows, rock on steep slopes, patches of weed.
MeshPtr buildSeabedMesh(const Heightfield& h, const SeabedColors& c = {});
// The far seabed around the square of `inner`: the same ground continued `apron` units further on every side in
// cells of about 10 units (the fog hides it before detail could show), never rising above the square's highest
// point, and a short skirt hanging from the square's edge so no seam shows between the two. About
// 2 x ((2n)^2 - (size / 10)^2) + 8 x (resolution - 1) triangles, with n = (size / 2 + apron) / 10: 14,000 for a
// 400-unit square with a 260-unit apron.
MeshPtr buildSeabedApron(const Heightfield& inner, const SeabedParams& p, float apron, const SeabedColors& c = {});
// A lumpy rock of about unit radius, made from a displaced sphere.
MeshPtr buildRockMesh(Rng& rng, Color tint);

}  // namespace dive

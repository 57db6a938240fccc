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
};

// Vertex-coloured terrain: sand on the flats, darker in hollows, rock on steep slopes, patches of weed.
MeshPtr buildSeabedMesh(const Heightfield& h, const SeabedColors& c = {});
// A lumpy rock of about unit radius, made from a displaced sphere.
MeshPtr buildRockMesh(Rng& rng, Color tint);

}  // namespace dive

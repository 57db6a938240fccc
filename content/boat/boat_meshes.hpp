#pragma once
// The dive boat's meshes, in the boat's frame (see boat_shape.hpp): the hull with its deck, and the fittings on
// it (cabin, rails, mast and dive flag, the tank rack, the swim platform and ladder at the stern).
#include "platform/render/mesh.hpp"

namespace dive {

struct BoatColors {
    Color hull = Color::hex(0xf2f0ea);     // topsides
    Color stripe = Color::hex(0x1f6f9a);   // the boot stripe and rub rail
    Color bottom = Color::hex(0xa8322a);   // antifouling below the waterline
    Color deck = Color::hex(0xb89a6e);     // teak
    Color cabin = Color::hex(0xe9ecee);
    Color glass = Color::hex(0x23343f);
    Color metal = Color::hex(0xb9c0c6);
    Color tank = Color::hex(0xe3c21f);
    Color flag = Color::hex(0xd32f2f);
};

MeshPtr buildBoatHull(const BoatColors& colors);
MeshPtr buildBoatFittings(const BoatColors& colors);

}  // namespace dive

#pragma once
// The diver's meshes, one per body part, each in its joint's frame (the joint at the origin, the part hanging
// along -y as the diver stands). Left and right parts share one mesh.
#include "platform/render/mesh.hpp"

namespace dive {

struct DiverColors {
    Color suit = Color::hex(0x1f2b38);    // neoprene
    Color vest = Color::hex(0x2f6f8f);    // the buoyancy vest and cuffs
    Color gear = Color::hex(0x121518);    // belt, gloves, foot pockets, hoses
    Color skin = Color::hex(0xd6a58a);
    Color tank = Color::hex(0xd8c22a);
    Color metal = Color::hex(0xa8adb3);
    Color mask = Color::hex(0x15181c);
    Color lens = Color::hex(0x9fd4e8);
    Color fin = Color::hex(0xe2572b);
};

enum class DiverPart { Pelvis, Torso, Tank, Head, UpperArm, Forearm, Thigh, Shin, Fin };
inline constexpr DiverPart kDiverParts[] = {DiverPart::Pelvis,   DiverPart::Torso, DiverPart::Tank,
                                            DiverPart::Head,     DiverPart::UpperArm, DiverPart::Forearm,
                                            DiverPart::Thigh,    DiverPart::Shin,  DiverPart::Fin};
const char* diverPartName(DiverPart p);

MeshPtr buildDiverMesh(DiverPart part, const DiverColors& colors);
// The same, shared between divers of the same colours while any of them lives.
MeshPtr sharedDiverMesh(DiverPart part, const DiverColors& colors);

}  // namespace dive

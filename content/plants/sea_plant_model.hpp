#pragma once
// Gives its object a sea plant, standing on the object's origin and growing up its y axis:
//   kelp      a clump of tall brown blades,
//   seagrass  a tuft of thin green ones,
//   seaFan    a purple fan on a short stalk.
// Kelp and seagrass sway with the fish shader's body wave (their blades lie along the wave's axis, base to tip, so
// the tips swing furthest); each plant draws its own slow rate and phase, so a bed does not move in step, at no
// CPU cost. The fan rocks on a looping clip instead (put a RandomAnimationStart beside it to start fans apart).
// Meshes are shared by kind: kelp 45 triangles, seagrass 56, fan 16.
//
// Scene fields: "kind", "tint" (multiplies the colours).
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace dive {

enum class SeaPlantKind { Kelp, Seagrass, SeaFan };
inline constexpr const char* kSeaPlantKindNames[] = {"kelp", "seagrass", "seaFan"};

// The kind's mesh: kelp and seagrass in the wave's space (base at z = 0.3, tips toward z = -0.7), the fan upright.
MeshPtr seaPlantMesh(SeaPlantKind kind);
MeshPtr buildSeaPlantMesh(SeaPlantKind kind);

class SeaPlantModel : public Component {
public:
    SeaPlantKind kind = SeaPlantKind::Kelp;
    Color tint = Color::white();

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

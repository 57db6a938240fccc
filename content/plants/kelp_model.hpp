#pragma once
// Gives its object a clump of kelp: tall brown blades standing on the object's origin and growing up its y axis.
// The blades sway with the fish shader's body wave (they lie along the wave's axis, base to tip, so the tips swing
// furthest); each clump draws its own slow rate and phase, so a bed does not move in step, at no CPU cost. One mesh
// for every clump: 45 triangles.
//
// Scene field: "tint" (multiplies the colours).
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace dive {

// The clump in the wave's space: bases at z = 0.3, tips toward z = -0.7.
MeshPtr kelpMesh();
MeshPtr buildKelpMesh();

class KelpModel : public Component {
public:
    Color tint = Color::white();

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

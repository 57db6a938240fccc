#pragma once
// Small things that float at a dive site, built under their own object when created: a marker buoy with the
// diver-down flag on a pole, an inflatable dinghy, a drifting crate and a log. Each is a vertex-coloured mesh in
// its object's frame with the origin on the waterline, and (for the dinghy, which rides on Buoyancy) a box
// collider on the object itself for the sample points.
//
// Scene fields: "kind" (MarkerBuoy, Dinghy, Crate, Log), "color" (the buoy's float, the dinghy's tubes).
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace dive {

enum class FloatingPropKind { MarkerBuoy, Dinghy, Crate, Log };

// The meshes, for the component and the content tests. Triangle counts stay in the hundreds.
MeshPtr buildFloatingProp(FloatingPropKind kind, Color color);
// The box the dinghy's hull fills (and the others' rough size), centred on the origin.
Vec3 floatingPropSize(FloatingPropKind kind);

class FloatingPropModel : public Component {
public:
    FloatingPropKind kind = FloatingPropKind::MarkerBuoy;
    Color color = Color::hex(0xe8541e);

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

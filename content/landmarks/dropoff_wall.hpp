#pragma once
// The drop-off's landmark pieces: buttresses of coral-crusted rock that stand out from the wall's rim as spurs,
// with an overhanging lip on top, and pinnacles rising out of the blue beyond the wall. The component finds the
// rim on the active seabed (its shape must be DropOff): along the rim, at `spacing` apart, it looks for where the
// ground falls fastest and stands a buttress there. A buttress is about 700 triangles near and 110 far, a
// pinnacle about 1,300 near and 170 far; buttresses share three meshes so they draw instanced. Every piece carries
// a mesh collider on the object's layer.
//
// Scene fields: "seed", "buttresses" (how many), "spacing" (metres along the rim), "pinnacles" (how many),
// "pinnacleOffset" (metres beyond the wall's foot), "farDistance" (where the far level takes over).
#include "content/landmarks/rock_forms.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace dive {

// A buttress in its own frame: its top at y = 0, reaching `depth` down, leaning out toward +z.
MeshPtr buildReefButtress(int seed, float depth, float radius, LandmarkDetail detail);
// A pinnacle from y = 0 up to `height`, narrowing to a ragged crown.
MeshPtr buildReefPinnacle(int seed, float height, float radius, LandmarkDetail detail);

class DropOffWall : public Component {
public:
    int seed = 1;
    int buttresses = 9;
    float spacing = 14.0f;
    int pinnacles = 2;
    float pinnacleOffset = 30.0f;
    float farDistance = 80.0f;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// The volcanic site's landmark: a natural arch of dark basalt standing on the seabed, with a few leaning lava
// pillars about it. The arch is about 1,700 triangles near and 170 far; a pillar about 290 near and 60 far.
// Built under the component's object when created, its feet sunk into the active seabed; the pieces carry mesh
// colliders on the object's layer, so fish probing that layer swim round them and the diver cannot pass through.
//
// Scene fields: "seed", "span" (between the feet, metres), "height" (of the crown above the ground), "thickness"
// (the crown's radius), "pillars" (how many), "pillarHeight", "farDistance" (where the far level takes over).
#include "content/landmarks/rock_forms.hpp"
#include "platform/render/mesh.hpp"
#include "platform/scene/component.hpp"

namespace dive {

// The arch in its own frame: feet on the x axis at +-span/2, reaching `sink` below y = 0, crown at y = height.
MeshPtr buildLavaArch(int seed, float span, float height, float thickness, float sink, LandmarkDetail detail);
// A pillar of lava rising from y = -2 to `height`, leaning a little toward +z.
MeshPtr buildLavaPillar(int seed, float height, LandmarkDetail detail);

class LavaArch : public Component {
public:
    int seed = 1;
    float span = 26.0f;
    float height = 15.0f;
    float thickness = 2.6f;
    int pillars = 3;
    float pillarHeight = 9.0f;
    float farDistance = 70.0f;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// Specks suspended in the water that catch the light: `count` soft dots scattered through a box round the object,
// each wandering slowly on its own RandomMotion, so the water between the diver and the reef has depth.
//
// Scene fields: "count", "extents" (half-size of the box), "size" (of a speck, units), "color", "wander" (how far
// a speck strays from its place, units), "frequency" (how fast, noise cycles a second).
#include "platform/scene/component.hpp"

namespace dive {

class DriftingMotes : public Component {
public:
    int count = 200;
    Vec3 extents{20, 8, 20};
    float size = 0.06f;
    Color color{0.85f, 0.92f, 0.88f, 0.4f};
    float wander = 1.5f;
    float frequency = 0.08f;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// The cargo-ship wreck of a dive site: the bow and stern pieces of a coaster broken in two, lying on the seabed
// with a gap between them, its main mast fallen beside the stern and drums of cargo spilled from the break.
// Built under the component's own object when the scene is created (after the seabed, before the coral field,
// which must find it): the object's position is where the hull broke, its heading the ship's, bow ahead.
//
// Scene fields: "seed" (where the drums fall), "gap" (metres between the torn ends), "bowYaw" (degrees the bow
// turned against the stern as it fell), "bowList", "sternList" (degrees of roll, + to port), "sink" (how far the
// keel is buried in the sand), "drums", "farDistance" (metres from which the far levels are drawn).
#include "platform/scene/component.hpp"

namespace dive {

class Wreck : public Component {
public:
    int seed = 1;
    float gap = 7.0f;
    float bowYaw = 24.0f;
    float bowList = -17.0f;
    float sternList = 8.0f;
    float sink = 1.0f;
    int drums = 10;
    float farDistance = 60.0f;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// The town that sank: a cobbled main street and a cross street lined with the brick walls of ruined houses,
// the fort's sea wall with its cannons, the church's fallen portico columns and its tower lying broken in two
// across the square, bottles everywhere. Built under the component's own object when the scene is created
// (after the seabed, before the coral field, which must find it). The object's position is the crossing of the
// two streets; its heading points the main street along its local x (west to east: fort, houses, church).
//
// Scene fields: "seed" (which walls stand, which fell, where the bottles lie), "ruin" (share of house walls
// that are gone or broken down, 0 to 1), "bottles", "farDistance" (metres from which walls and tiles are drawn
// at their far level).
#include "platform/scene/component.hpp"

namespace dive {

class SunkenTown : public Component {
public:
    int seed = 1;
    float ruin = 0.45f;
    int bottles = 40;
    float farDistance = 40.0f;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// The dive boat, built under its own object when created: the hull and its fittings, and colliders for the deck
// and the cabin, so that whatever stands on the boat (the diver before the jump) has a floor. The colliders join
// the boat's physics body when it has one.
//
// Scene fields: "hullColor", "stripeColor", "bottomColor", "deckColor".
#include "content/boat/boat_meshes.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class BoatModel : public Component {
public:
    Color hullColor = BoatColors{}.hull;
    Color stripeColor = BoatColors{}.stripe;
    Color bottomColor = BoatColors{}.bottom;
    Color deckColor = BoatColors{}.deck;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// Gives its object one of the large animals: the body (and for the turtle its front flippers, paddled by a clip),
// a trigger collider on the object itself so that a tap's ray finds the animal by its object's name, and a far
// level of detail the renderer cross-fades to beyond FarDistance(). The template's scale sets the size.
//
// Scene fields: "kind" (sailfish, loggerhead, hammerhead, humpbackWhale), "farDistance" (metres to the far
// level; 0 = the kind's own), "swimSpeed" (units per second the tail beats for, until something moving the
// animal sets it).
#include "content/animals/large_animal_meshes.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class LargeAnimalModel : public Component {
public:
    LargeAnimalKind kind = LargeAnimalKind::Sailfish;
    float farDistance = 0.0f;
    float swimSpeed = 1.0f;

    void visit(Fields& f) override;
    void created() override;

    // The distance the far level starts at, in metres.
    float FarDistance() const;
};

}  // namespace dive

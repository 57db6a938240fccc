#pragma once
// Gives its object the mesh of one reef-fish kind, drawn with the swimming shader. Fish of one kind share
// the mesh and the material, so a school draws in one instanced batch. Fish cast no shadows: thousands of
// them would double the triangles of a frame for specks nobody sees.
//
// Scene fields: "kind" (striped, silver, yellowDisc, blueDamsel, barracuda), "tint" (multiplies the colours),
// "swimSpeed" (forward speed in units per second the tail beats for, until a school sets it), "farDistance"
// (metres from which the 9-triangle far level is drawn instead of the 52-triangle one; times the template's
// scale),
// "drawDistance" (metres beyond which it is not drawn at all; 0: always).
#include "content/fish/fish_meshes.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class ReefFishModel : public Component {
public:
    ReefFishKind kind = ReefFishKind::Silver;
    Color tint = Color::white();
    float swimSpeed = 2.0f;
    float farDistance = 14.0f;
    float drawDistance = 90.0f;

    void visit(Fields& f) override;
    void created() override;
};

}  // namespace dive

#pragma once
// Scatters clones of a few templates over the seabed round this object at start: `count` of them on a disc of
// `radius` (leaving the middle `innerRadius` clear), each set on the sand below its spot, turned a random way
// and scaled between minScale and maxScale. A fixed `seed` makes the same bed every dive without touching the
// engine's random numbers.
//
// Scene fields: "templates", "count", "radius", "innerRadius", "minScale", "maxScale", "seed".
#include <vector>

#include "platform/scene/component.hpp"

namespace dive {

class SeabedScatter : public Component {
public:
    std::vector<TemplateRef> templates;
    int count = 20;
    float radius = 10.0f;
    float innerRadius = 0.0f;
    float minScale = 0.8f, maxScale = 1.2f;
    int seed = 1;

    void visit(Fields& f) override;
    void start() override;
};

}  // namespace dive

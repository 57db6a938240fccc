#pragma once
// The colour of sea water: while the diver is under water, light fades by colour with depth and distance (red
// first, then green; blue carries furthest), on top of the fog. At the lowest quality level the shaders leave it
// out; there the sun and the ambient light take on what the water above the camera leaves of them, so the site
// keeps its water's colour near the diver, and the fog does the distance. Above water the look is left as it is.
// One per dive scene.
#include "platform/math/color.hpp"
#include "platform/scene/component.hpp"

namespace dive {

class SeaWater : public Component {
public:
    // Loss per world unit for red, green and blue (light keeps e^(-loss x path) of itself).
    Vec3 absorption{0.13f, 0.04f, 0.015f};
    // How strongly this site's water takes the colours, 0..1 of `absorption`: a clear tropical site keeps more of
    // its reds at reef depth than a green temperate one. Values outside 0..1 are held there.
    float strength = 1.0f;

    void update() override;
    // Switched off, or gone: the colours go back to the plain fog.
    void becameDisabled() override;
    void destroyed() override;
    void visit(Fields& f) override;

    // Whether the colour loss is on for a mode and quality level.
    static bool Active(bool underwater, int quality) { return underwater && quality >= 1; }
    // What `depth` units of this water leave of white light, by colour.
    Color Transmission(float depth) const;
};

}  // namespace dive
